#include "app/check/Checker.h"

#include <filesystem>

#include "engine/anim/AnimationGraph.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/core/Narration.h"
#include "game/core/SpokenLines.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/Puzzle.h"
#include "game/minigames/Testing.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/SoundManager.h"
#include "game/core/TimeController.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/world/ThirdPersonCharacter.h"

namespace schoolday {
namespace fs = std::filesystem;
using namespace engine;
using namespace game;

namespace {

class SceneProblems {
public:
    explicit SceneProblems(std::string file) : file_(std::move(file)) {}
    void Add(const SceneObject* go, const std::string& what) { out.push_back(file_ + ": " + (go ? SceneObject::PathOf(go) + ": " : "") + what); }
    std::vector<std::string> out;

private:
    std::string file_;
};

template <class T>
void ForEach(const std::vector<SceneObject*>& roots, const std::function<void(T*)>& f) {
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components())
            if (auto* t = dynamic_cast<T*>(c.get())) f(t);
        auto& kids = g->transform()->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->object());
    }
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

void NeedSpeech(const SceneObject* go, const std::string& line, SceneProblems& p) {
    if (Narration::ForGrownUps(go)) return;  // never spoken
    if (Narration::IsSpoken(line) && !Narration::Find(line))
        p.Add(go, "the line " + Quoted(line) + " has no speech (run tools/voice/make_voice.py and commit assets/voice)");
}

std::string Fill(const char* pattern, const std::string& name) {
    std::string s = pattern;
    if (auto at = s.find("%s"); at != std::string::npos) s.replace(at, 2, name);
    return s;
}

// Every text a child must understand has its speech: labels, dialogue lines, pictures' names.
void CheckSpeech(const std::vector<SceneObject*>& roots, SceneProblems& p) {
    ForEach<Text>(roots, [&](Text* t) { NeedSpeech(t->object(), t->text, p); });
    ForEach<Button>(roots, [&](Button* b) { NeedSpeech(b->object(), Narration::ButtonName(b->object()), p); });
    ForEach<PositioningEventTrigger>(roots, [&](PositioningEventTrigger* t) { NeedSpeech(t->object(), t->Dlg, p); });
    auto pictureLines = [&](const SceneObject* go, const std::string& name) {
        for (const char* pattern : kPictureLines) NeedSpeech(go, Fill(pattern, name), p);
    };
    ForEach<MyQuiz_Handler>(roots, [&](MyQuiz_Handler* q) {
        for (auto& pic : q->Quiz_Images) pictureLines(q->object(), QuizPictureName(pic));
    });
    ForEach<Testing>(roots, [&](Testing* q) {
        for (auto& pic : q->Balonns_Images) pictureLines(q->object(), QuizPictureName(pic));
        for (auto& key : q->Questions) pictureLines(q->object(), key);
    });
    ForEach<Puzzle>(roots, [&](Puzzle* q) {
        NeedSpeech(q->object(), q->PictureName, p);
        for (const std::string& name : q->PictureNames) NeedSpeech(q->object(), name, p);
    });
    ForEach<NamePictureQuiz>(roots, [&](NamePictureQuiz* q) {
        for (auto& question : q->AllQuestions) pictureLines(q->object(), question.Name);
    });
}

void CheckLevelScene(const std::vector<SceneObject*>& roots, SceneProblems& p) {
    int managers = 0;
    size_t days = 0;
    ForEach<Manager>(roots, [&](Manager* m) {
        ++managers;
        days = m->levels.size();
        if (m->levels.size() != size_t(Manager::kLastDay))
            p.Add(m->object(), "Manager.levels has " + std::to_string(m->levels.size()) + " days; the game's fixed day numbers expect " +
                                       std::to_string(Manager::kLastDay));
        for (size_t i = 0; i < m->levels.size(); ++i)
            if (!m->levels[i]) p.Add(m->object(), "Manager.levels[" + std::to_string(i) + "] is empty");
        if (m->Cash.size() < m->levels.size())
            p.Add(m->object(), "Manager.Cash has " + std::to_string(m->Cash.size()) + " rewards for " + std::to_string(m->levels.size()) + " days");
        if (m->Characters.size() < 2)
            p.Add(m->object(), "Manager.Characters needs an entry for each \"SelectedCharacter\" value (0 boy, 1 girl)");
        for (size_t i = 0; i < m->Characters.size(); ++i) {
            Transform* c = m->Characters[i].Get();
            if (!c) { p.Add(m->object(), "Manager.Characters[" + std::to_string(i) + "] is empty"); continue; }
            if (c->object()->tag != "Player") p.Add(c->object(), "a player character must be tagged \"Player\"");
            if (auto* ch = c->object()->Get<ThirdPersonCharacter>()) {
                if (ch->GrabHand && ch->GrabHand->tag != "Grab") p.Add(ch->GrabHand.Get(), "the grab hand must be tagged \"Grab\"");
            } else {
                p.Add(c->object(), "a player character needs a ThirdPersonCharacter");
            }
        }
        if (!m->source && !m->Get<SoundPlayer>()) p.Add(m->object(), "Manager needs an SoundPlayer on its object");
    });
    if (managers != 1) p.Add(nullptr, "the level scene must hold exactly one Manager (found " + std::to_string(managers) + ")");
    ForEach<SoundManager>(roots, [&](SoundManager* s) {
        if (s->My_Sounds.size() < 6) p.Add(s->object(), "SoundManager.My_Sounds needs at least 6 clips (has " + std::to_string(s->My_Sounds.size()) + ")");
        for (size_t i = 0; i < s->My_Sounds.size(); ++i)
            if (!s->My_Sounds[i]) p.Add(s->object(), "SoundManager.My_Sounds[" + std::to_string(i) + "] is empty");
    });
    ForEach<TimeController>(roots, [&](TimeController* t) {
        if (t->timeToCompleteLevels.size() < days)
            p.Add(t->object(), "TimeController.timeToCompleteLevels has " + std::to_string(t->timeToCompleteLevels.size()) + " limits for " +
                                       std::to_string(days) + " days");
    });
    ForEach<LevelManager>(roots, [&](LevelManager* l) {
        if (l->ProgressingPositions.empty()) p.Add(l->object(), "the day has no trigger points");
        for (size_t i = 0; i < l->ProgressingPositions.size(); ++i) {
            PositioningEventTrigger* pt = l->ProgressingPositions[i].Get();
            if (!pt) {
                p.Add(l->object(), "trigger point " + std::to_string(i) + " is empty");
                continue;
            }
            if (pt->Dlg.empty()) p.Add(pt->object(), "the trigger point has no dialogue line");
            bool seated = pt->Sit;
            if (!seated && !pt->TaskWithoutSitting) continue;
            if (seated && !pt->sittingPosition) p.Add(pt->object(), "a seat needs a sittingPosition");
            const TaskBinding* b = LevelManager::FindBinding(seated, pt->taskIndex);
            if (!b) continue;
            if (b->present && !b->present(*l))
                p.Add(pt->object(), "task " + std::to_string(pt->taskIndex) + (seated ? " (seated)" : " (on foot)") + " needs the day's '" +
                                            b->field + "' to be set");
        }
    });
}
}  // namespace

std::vector<std::string> Checker::CheckBuildList() {
    std::vector<std::string> out;
    auto& sm = Scenes::Get();
    if (sm.BuildList().empty()) out.push_back("scenes/build.json: the build list is empty");
    for (auto& n : sm.BuildList())
        if (!fs::exists(sm.ScenePath(n))) out.push_back("scenes/build.json: scene '" + n + "' has no file scenes/" + n + ".json");
    for (const char* needed : {"SchoolSceneDay"})
        if (sm.BuildIndexOf(needed) < 0) out.push_back(std::string("scenes/build.json: the game loads \"") + needed + "\" but it is not listed");
    return out;
}

std::vector<std::string> Checker::CheckScene(const std::string& name) {
    auto& sm = Scenes::Get();
    std::string file = "scenes/" + name + ".json";
    Scene scene;
    scene.name = name;
    SceneBuild b(file, &scene);
    if (!b.StartFile(sm.ScenePath(name)) || !b.RunToEnd()) return {b.Error()};
    SceneProblems p(file);
    if (name == "SchoolSceneDay") CheckLevelScene(b.Roots(), p);
    CheckSpeech(b.Roots(), p);
    b.DiscardBuilt();
    World::Get().FlushDestroyed();
    return p.out;
}

std::vector<std::string> Checker::CheckPrefabs() {
    std::vector<std::string> out;
    fs::path dir = fs::path(Assets::Root()) / "prefabs";
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        std::string name = fs::relative(e.path(), Assets::Root()).string();
        Scene scene;
        SceneBuild b(name, &scene);
        if (!b.StartPrefab(name) || !b.RunToEnd()) out.push_back(b.Error());
        b.DiscardBuilt();
        World::Get().FlushDestroyed();
    }
    return out;
}

std::vector<std::string> Checker::CheckAnimationControllers() {
    std::vector<std::string> out;
    fs::path dir = fs::path(Assets::Root()) / "animators";
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        std::string err;
        if (!AnimationGraph::Load(e.path().string(), &err)) out.push_back(err);
    }
    return out;
}

std::vector<std::string> Checker::CheckSounds() {
    std::vector<std::string> out;
    fs::path dir = fs::path(Assets::Root()) / "sounds";
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".wav") continue;
        std::string err;
        if (!SoundClip::LoadWav(e.path().string(), &err))
            out.push_back("sounds/" + e.path().filename().string() + ": " + err);
    }
    return out;
}

std::vector<std::string> Checker::CheckCodeLines() {
    std::vector<std::string> out;
    auto need = [&](const char* line) {
        if (Narration::IsSpoken(line) && !Narration::Find(line))
            out.push_back(std::string("game/core/SpokenLines.h: the line ") + Quoted(line) +
                          " has no speech (run tools/voice/make_voice.py and commit assets/voice)");
    };
    for (const char* l : kCodeLines) need(l);
    for (const char* l : kObjectiveLines) need(l);
    for (const char* l : kHelpLines) need(l);
    return out;
}

std::vector<std::string> Checker::CheckAll() {
    std::vector<std::string> all = CheckBuildList();
    for (auto& s : CheckCodeLines()) all.push_back(s);
    for (auto& n : Scenes::Get().BuildList()) {
        if (!fs::exists(Scenes::Get().ScenePath(n))) continue;
        for (auto& s : CheckScene(n)) all.push_back(s);
    }
    for (auto& s : CheckPrefabs()) all.push_back(s);
    for (auto& s : CheckAnimationControllers()) all.push_back(s);
    for (auto& s : CheckSounds()) all.push_back(s);
    return all;
}

}  // namespace schoolday

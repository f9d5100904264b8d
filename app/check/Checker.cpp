/*
 * Checks the game's content and collects each problem as one readable string; an empty list means
 * nothing was found. Scenes and prefabs are built from their files as the game's loader builds
 * them, scenes are then walked object by object for missing speech, translations and day settings,
 * and the built objects are thrown away. The language in force is shared state: the speech and
 * translation checks, and the wording of their messages, follow whatever Language last loaded.
 * CheckAll therefore starts in English and then runs CheckLanguage for the other languages, which
 * puts English back when it is done. Checks that do not depend on the language run only in the
 * English pass.
 */
#include "app/check/Checker.h"

#include <cctype>
#include <filesystem>
#include <map>

#include "engine/anim/AnimationGraph.h"
#include "engine/audio/SoundClip.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Catalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Scenes.h"
#include "game/core/LevelManager.h"
#include "game/core/Language.h"
#include "game/core/Manager.h"
#include "game/core/Narration.h"
#include "game/core/SpokenLines.h"
#include "game/core/SpokenName.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/Puzzle.h"
#include "game/minigames/Testing.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/core/SoundManager.h"
#include "game/core/TimeController.h"
#include "game/minigames/PictureLibrary.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/world/ThirdPersonCharacter.h"

namespace schoolday {
namespace fs = std::filesystem;
using namespace engine;
using namespace game;

namespace {

// Gathers the messages for one file, each as "file: path of the object: what". With a null object
// the path is left out, which suits problems of the file as a whole, such as a wrong number of
// Managers.
class SceneProblems {
public:
    explicit SceneProblems(std::string file) : file_(std::move(file)) {}
    void Add(const SceneObject* go, const std::string& what) { out.push_back(file_ + ": " + (go ? SceneObject::PathOf(go) + ": " : "") + what); }
    std::vector<std::string> out;

private:
    std::string file_;
};

// Calls f for every component of type T, or of a type derived from it, in the given trees. The
// walk does not look at whether an object is active, so hidden panels are checked too. f must not
// add or remove components of the object it is given, because the loop is still going through
// them.
template <class T>
void ForEach(const std::vector<SceneObject*>& roots, const std::function<void(T*)>& f) {
    // The stack gives back the last object pushed first, so the roots go in reversed to be visited
    // in their own order.
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components())
            if (auto* t = dynamic_cast<T*>(c.get())) f(t);
        auto& kids = g->transform()->children();
        // Reversed for the same reason: for children A and B, B is pushed first, so A and
        // everything below it come before B. Problems are thus listed in the order of the scene's
        // tree.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->object());
    }
}

// A line break inside the text is written as the two characters \n, so that a problem stays on one
// line of output. Quotes inside the text are left as they are.
std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

// " Spanish" in the messages of a language other than English.
std::string InLanguage() { return Language::English() ? std::string() : " " + Language::NameOf(Language::Current()); }

// The line must already be in the current language: callers holding a source text pass it through
// Language::Tr or Language::PictureLine first. The object may be null, as CheckPictures has none
// to give, so Narration::ForGrownUps must accept that.
void NeedSpeech(const SceneObject* go, const std::string& line, SceneProblems& p) {
    if (Narration::ForGrownUps(go)) return;  // never spoken
    if (Narration::IsSpoken(line) && !Narration::Find(line))
        p.Add(go, "the line " + Quoted(line) + " has no" + InLanguage() + " speech (run tools/voice/make_voice.py and commit assets/" +
                      Language::VoiceFolder() + ")");
}

// A text with a letter is shown in words, so the catalogue must have it (symbols and numbers
// are the same in every language).
bool HasLetter(const std::string& s) {
    // isalpha is defined only for unsigned char values and EOF, hence the test for ASCII before
    // it. From U+00C0 up to U+024F lie the accented Latin letters, except for the multiplication
    // sign (D7) and the division sign (F7). So "3 × 4" has no letter, while "ñ" (F1) is one.
    for (char32_t c : utf8::Decode(s))
        if ((c < 0x80 && std::isalpha(int(c))) || (c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7)) return true;
    return false;
}

// Returns the reason as a message, or an empty string when nothing is missing. It knows no object,
// so CheckCodeLines can use it for lines that stand in code rather than in a scene.
std::string NeedTranslation(const std::string& text, const char* context = nullptr) {
    if (Language::English() || !HasLetter(text)) return {};
    const std::string n = Narration::Normalise(text);
    // These three count as letters for HasLetter but need no catalogue entry. They are compared
    // after Normalise, so the form that it produces is the one to list here.
    if (n == "O" || n == "II" || n == "X") return {};
    // With a context the lookup is a separate one: a text found on its own can still be missing
    // under the context, and the message then names the context in brackets.
    if (context ? Catalogue::Shown().Find(context, text) : Catalogue::Shown().Find(text)) return {};
    return "the text " + Quoted(text) + (context ? std::string(" (") + context + ")" : std::string()) + " has no" + InLanguage() +
           " translation (add it to po/" + Language::Current() + ".po and run tools/lang/make_catalogue.py)";
}

// Files the reason under the object, and adds nothing when the text has its translation.
void NeedTranslation(const SceneObject* go, const std::string& text, SceneProblems& p, const char* context = nullptr) {
    if (auto why = NeedTranslation(text, context); !why.empty()) p.Add(go, why);
}

// Every text shown has its translation: labels, dialogue lines, dropdown choices, pictures'
// names (alone and with their article).
void CheckTranslations(const std::vector<SceneObject*>& roots, SceneProblems& p) {
    // The catalogue is not needed in English, since the texts in the scenes are the English ones.
    if (Language::English()) return;
    // Looks up source(), while CheckSpeech takes the label's text: the catalogue is searched by
    // the source text, the speech by the words shown.
    ForEach<Text>(roots, [&](Text* t) { NeedTranslation(t->object(), t->source(), p); });
    ForEach<Dropdown>(roots, [&](Dropdown* d) {
        for (auto& o : d->options) NeedTranslation(d->object(), o, p);
    });
    ForEach<PositioningEventTrigger>(roots, [&](PositioningEventTrigger* t) { NeedTranslation(t->object(), t->Dlg, p); });
    // A name missing in both forms gives two messages, and the one for the form with its article
    // carries the context in brackets.
    auto picture = [&](const SceneObject* go, const std::string& name) {
        NeedTranslation(go, name, p);
        NeedTranslation(go, name, p, Language::kPictureWithArticle);
    };
    ForEach<MyQuiz_Handler>(roots, [&](MyQuiz_Handler* q) {
        for (auto& pic : q->Quiz_Images) picture(q->object(), QuizPictureName(pic));
    });
    ForEach<Testing>(roots, [&](Testing* q) {
        for (auto& pic : q->Balonns_Images) picture(q->object(), QuizPictureName(pic));
        for (auto& key : q->Questions) picture(q->object(), key);
    });
    ForEach<Puzzle>(roots, [&](Puzzle* q) { NeedTranslation(q->object(), q->PictureName, p); });
    ForEach<NamePictureQuiz>(roots, [&](NamePictureQuiz* q) {
        for (auto& question : q->AllQuestions) {
            picture(q->object(), question.Name);
            // Name1 is optional, so an empty one is no problem.
            if (!question.Name1.empty()) NeedTranslation(q->object(), question.Name1, p);
        }
    });
}

// A control (drawn from ui/ or icons/) with no word on it and no label the game fills in (an
// answer's word), which would say nothing when held.
bool SaysNothingWhenHeld(const SceneObject* button) {
    // Buttons for grown-ups are never spoken, and a button with a name already has something to
    // say.
    if (Narration::ForGrownUps(button) || !Narration::ButtonName(button).empty()) return false;
    const Image* img = button->Get<Image>();
    // A button without an Image, or with no sprite on it, gets an empty name here. That matches
    // neither folder below, so such a button is not reported.
    const std::string sprite = img && img->sprite ? img->sprite->name : std::string();
    // rfind with position 0 can only match at the very start, so this asks whether the name begins
    // with the folder: "ui/close" passes, "pics/ui/close" does not.
    if (sprite.rfind("ui/", 0) != 0 && sprite.rfind("icons/", 0) != 0) return false;  // a picture
    // Searches the button and everything below it for a Text. The order does not matter, as one
    // empty label anywhere is enough to decide.
    std::vector<const Transform*> stack{button->transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        // A label left empty in the scene is taken as one the game fills in while it runs, so the
        // button is not reported.
        if (const Text* label = t->object()->Get<Text>(); label && label->text.empty()) return false;
        for (const Transform* c : t->children()) stack.push_back(c);
    }
    return true;
}

// Every text a child must understand has its speech: labels, dialogue lines, pictures' names.
void CheckSpeech(const std::vector<SceneObject*>& roots, SceneProblems& p) {
    ForEach<Text>(roots, [&](Text* t) { NeedSpeech(t->object(), t->text, p); });
    ForEach<Button>(roots, [&](Button* b) {
        NeedSpeech(b->object(), Narration::ButtonName(b->object()), p);
        if (Language::English() && SaysNothingWhenHeld(b->object()))  // said once, not per language
            p.Add(b->object(), "this button has no word and says nothing when held: give it a SpokenName (its \"text\" is said)");
    });
    ForEach<SpokenName>(roots, [&](SpokenName* n) {
        // The extra names are checked below whether or not the object is a button, because the
        // button's check covers only its one name.
        if (!n->Get<Button>()) NeedSpeech(n->object(), n->text, p);  // a button's is checked as its name
        for (const std::string& name : n->names) NeedSpeech(n->object(), name, p);
    });
    ForEach<PositioningEventTrigger>(roots, [&](PositioningEventTrigger* t) { NeedSpeech(t->object(), Language::Tr(t->Dlg), p); });
    // One picture needs a recording for each pattern in kPictureLines, so a name without speech
    // can give several messages. Adding a pattern there means new recordings for every picture
    // name.
    auto pictureLines = [&](const SceneObject* go, const std::string& name) {
        for (const char* pattern : kPictureLines) NeedSpeech(go, Language::PictureLine(pattern, name), p);
    };
    ForEach<MyQuiz_Handler>(roots, [&](MyQuiz_Handler* q) {
        for (auto& pic : q->Quiz_Images) pictureLines(q->object(), QuizPictureName(pic));
    });
    ForEach<Testing>(roots, [&](Testing* q) {
        for (auto& pic : q->Balonns_Images) pictureLines(q->object(), QuizPictureName(pic));
        for (auto& key : q->Questions) pictureLines(q->object(), key);
    });
    ForEach<Puzzle>(roots, [&](Puzzle* q) {
        NeedSpeech(q->object(), Language::Tr(q->PictureName), p);
        for (const std::string& name : q->PictureNames) NeedSpeech(q->object(), Language::Tr(name), p);
    });
    ForEach<NamePictureQuiz>(roots, [&](NamePictureQuiz* q) {
        for (auto& question : q->AllQuestions) pictureLines(q->object(), question.Name);
    });
}

// Checks the settings that the day logic depends on, across Manager, SoundManager, TimeController
// and LevelManager. Nothing here depends on the language, so CheckScene calls it only in the
// English pass.
void CheckLevelScene(const std::vector<SceneObject*>& roots, SceneProblems& p) {
    int managers = 0;
    // Set by the walk over Manager and read by the later one over TimeController, so these two
    // must stay in this order. Without a Manager it stays 0 and the time limits cannot be found
    // too short.
    size_t days = 0;
    ForEach<Manager>(roots, [&](Manager* m) {
        ++managers;
        days = m->levels.size();
        if (m->levels.size() != size_t(Manager::kLastDay))
            p.Add(m->object(), "Manager.levels has " + std::to_string(m->levels.size()) + " days; the game's fixed day numbers expect " +
                                       std::to_string(Manager::kLastDay));
        for (size_t i = 0; i < m->levels.size(); ++i)
            if (!m->levels[i]) p.Add(m->object(), "Manager.levels[" + std::to_string(i) + "] is empty");
        // Only too few rewards are a problem; more rewards than days pass.
        if (m->Cash.size() < m->levels.size())
            p.Add(m->object(), "Manager.Cash has " + std::to_string(m->Cash.size()) + " rewards for " + std::to_string(m->levels.size()) + " days");
        if (m->Characters.size() < 2)
            p.Add(m->object(), "Manager.Characters needs an entry for each \"SelectedCharacter\" value (0 boy, 1 girl)");
        // The list is indexed by the saved character value, so an empty entry is reported with its
        // index. The continue is needed because the checks after it use the object.
        for (size_t i = 0; i < m->Characters.size(); ++i) {
            Transform* c = m->Characters[i].Get();
            if (!c) { p.Add(m->object(), "Manager.Characters[" + std::to_string(i) + "] is empty"); continue; }
            if (c->object()->tag != "Player") p.Add(c->object(), "a player character must be tagged \"Player\"");
            // The grab hand may be left unset; only one that is set with another tag is reported.
            if (auto* ch = c->object()->Get<ThirdPersonCharacter>()) {
                if (ch->GrabHand && ch->GrabHand->tag != "Grab") p.Add(ch->GrabHand.Get(), "the grab hand must be tagged \"Grab\"");
            } else {
                p.Add(c->object(), "a player character needs a ThirdPersonCharacter");
            }
        }
        // Either is enough: a source set on the Manager, or a SoundPlayer on the same object.
        if (!m->source && !m->Get<SoundPlayer>()) p.Add(m->object(), "Manager needs an SoundPlayer on its object");
    });
    // Reported without an object, because with none found there is nothing to point at, and with
    // several no single one is at fault.
    if (managers != 1) p.Add(nullptr, "the level scene must hold exactly one Manager (found " + std::to_string(managers) + ")");
    ForEach<SoundManager>(roots, [&](SoundManager* s) {
        if (s->My_Sounds.size() < 6) p.Add(s->object(), "SoundManager.My_Sounds needs at least 6 clips (has " + std::to_string(s->My_Sounds.size()) + ")");
        for (size_t i = 0; i < s->My_Sounds.size(); ++i)
            if (!s->My_Sounds[i]) p.Add(s->object(), "SoundManager.My_Sounds[" + std::to_string(i) + "] is empty");
    });
    ForEach<TimeController>(roots, [&](TimeController* t) {
        // Compared with the days that Manager really has, not with kLastDay, so a wrong number of
        // days is not reported a second time here as missing limits.
        if (t->timeToCompleteLevels.size() < days)
            p.Add(t->object(), "TimeController.timeToCompleteLevels has " + std::to_string(t->timeToCompleteLevels.size()) + " limits for " +
                                       std::to_string(days) + " days");
    });
    ForEach<LevelManager>(roots, [&](LevelManager* l) {
        if (l->ProgressingPositions.empty()) p.Add(l->object(), "the day has no trigger points");
        for (size_t i = 0; i < l->ProgressingPositions.size(); ++i) {
            PositioningEventTrigger* pt = l->ProgressingPositions[i].Get();
            // An empty entry is reported and skipped, as everything after it reads the trigger
            // point.
            if (!pt) {
                p.Add(l->object(), "trigger point " + std::to_string(i) + " is empty");
                continue;
            }
            if (pt->Dlg.empty()) p.Add(pt->object(), "the trigger point has no dialogue line");
            bool seated = pt->Sit;
            // A point with neither flag set starts no task, so its dialogue line is all it needs.
            if (!seated && !pt->TaskWithoutSitting) continue;
            if (seated && !pt->sittingPosition) p.Add(pt->object(), "a seat needs a sittingPosition");
            // The same taskIndex is looked up separately for seated tasks and tasks on foot. When
            // both flags are set, Sit decides. An index without a binding has no field that can be
            // checked.
            const TaskBinding* b = LevelManager::FindBinding(seated, pt->taskIndex);
            if (!b) continue;
            // A binding may come without a present test, and then asks nothing of the day.
            // Otherwise the test runs on this LevelManager, and the message names the field to
            // fill in.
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
    // A listed scene without its file is reported here once; CheckAll and CheckLanguage then leave
    // it out instead of trying to build it.
    for (auto& n : sm.BuildList())
        if (!fs::exists(sm.ScenePath(n))) out.push_back("scenes/build.json: scene '" + n + "' has no file scenes/" + n + ".json");
    for (const char* needed : {"SchoolSceneDay"})
        if (sm.BuildIndexOf(needed) < 0) out.push_back(std::string("scenes/build.json: the game loads \"") + needed + "\" but it is not listed");
    return out;
}

// Builds the scene, checks it in the current language and throws it away again. CheckLanguage
// calls it once more for each language, so the texts are checked as that language gives them.
std::vector<std::string> Checker::CheckScene(const std::string& name) {
    auto& sm = Scenes::Get();
    std::string file = "scenes/" + name + ".json";
    // Declared before the build, which is given its address, so that the scene is destroyed after
    // it.
    Scene scene;
    scene.name = name;
    SceneBuild b(file, &scene);
    // A scene that cannot be built is reported once, in the English pass.
    if (!b.StartFile(sm.ScenePath(name)) || !b.RunToEnd()) return Language::English() ? std::vector<std::string>{b.Error()} : std::vector<std::string>{};
    // The messages are plain strings, so they outlive the objects they describe.
    SceneProblems p(file);
    if (name == "SchoolSceneDay" && Language::English()) CheckLevelScene(b.Roots(), p);
    CheckSpeech(b.Roots(), p);
    CheckTranslations(b.Roots(), p);
    // The roots must not be used from here on. Discarding and then flushing before the return
    // clears this scene's objects away before the next one is built.
    b.DiscardBuilt();
    World::Get().FlushDestroyed();
    return p.out;
}

// Only tests that each prefab can be built; its speech and translations are not looked at.
// Subfolders are included.
std::vector<std::string> Checker::CheckPrefabs() {
    std::vector<std::string> out;
    fs::path dir = fs::path(Assets::Root()) / "prefabs";
    // A missing folder counts as nothing to check, not as a problem. The animators and sounds are
    // treated the same way.
    if (!fs::exists(dir)) return out;
    for (auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.path().extension() != ".json") continue;
        // The path is given relative to the assets folder, for example "prefabs/desk.json", and
        // the same text names the file in messages.
        std::string name = fs::relative(e.path(), Assets::Root()).string();
        Scene scene;
        SceneBuild b(name, &scene);
        if (!b.StartPrefab(name) || !b.RunToEnd()) out.push_back(b.Error());
        b.DiscardBuilt();
        World::Get().FlushDestroyed();
    }
    return out;
}

// Loads each graph only for the error it may give and keeps no result. Unlike the prefabs, files
// in subfolders are not read.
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

// Loads every .wav directly in the folder to see that it can be read; other files and subfolders
// are passed over.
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
    // A line can fail both tests and then gives two messages, one for the speech and one for the
    // translation.
    auto need = [&](const char* line) {
        if (Narration::IsSpoken(line) && !Narration::Find(line))
            out.push_back(std::string("game/core/SpokenLines.h: the line ") + Quoted(line) + " has no" + InLanguage() +
                          " speech (run tools/voice/make_voice.py and commit assets/" + Language::VoiceFolder() + ")");
        if (auto why = NeedTranslation(line); !why.empty()) out.push_back("game/core/SpokenLines.h: " + why);
    };
    for (const char* l : kCodeLines) need(l);
    for (const char* l : kObjectiveLines) need(l);
    for (const char* l : kHelpLines) need(l);
    // The patterns need only a translation here. Their speech is recorded with a picture's name
    // filled in, which CheckSpeech and CheckPictures look for.
    for (const char* l : kPictureLines)
        if (auto why = NeedTranslation(l); !why.empty()) out.push_back("game/core/SpokenLines.h: " + why);
    return out;
}

// Switches the whole game to the language, repeats the checks that depend on it and ends in
// English, whichever language was loaded before. A new return from the middle must load English
// again too, or the checks that follow run in the wrong language.
std::vector<std::string> Checker::CheckLanguage(const std::string& code) {
    std::vector<std::string> out;
    if (!Language::Load(code)) {
        out.push_back("lang/" + code + ".mo: the catalogue cannot be read (tools/lang/make_catalogue.py makes it)");
        Language::Load(Language::kEnglish);
        return out;
    }
    for (auto& s : CheckCodeLines()) out.push_back(s);
    for (auto& n : Scenes::Get().BuildList()) {
        if (!fs::exists(Scenes::Get().ScenePath(n))) continue;
        for (auto& s : CheckScene(n)) out.push_back(s);
    }
    Language::Load(Language::kEnglish);
    return out;
}

std::vector<std::string> Checker::CheckPictures() {
    SceneProblems p("pictures/pics/catalogue.json");
    PictureLibrary lib;
    std::string err;
    // Without the catalogue there are no pictures to check, so the reason for that is the only
    // problem given.
    if (!lib.LoadCatalogue(fs::path(Assets::Root()) / "pictures" / "pics" / "catalogue.json", &err)) {
        p.Add(nullptr, err + " (tools/sprites' sd_sprites writes it)");
        return p.out;
    }
    // Pictures per theme. Looking up a theme that has none gives 0, so a day's theme without any
    // picture is also reported by the count at the end.
    std::map<std::string, int> perTheme;
    for (const auto& pic : lib.Pictures()) {
        // Counted before the file is looked for, so a picture whose .png is missing still counts
        // toward its theme.
        ++perTheme[pic.theme];
        if (!fs::is_regular_file(fs::path(Assets::Root()) / "pictures" / (pic.file + ".png")))
            p.Add(nullptr, "the picture \"" + pic.name + "\" has no " + pic.file + ".png (run sd_sprites)");
        // A picture whose theme belongs to none of days 1 to 7 would never be asked, so it is
        // reported.
        bool known = false;
        for (int d = 1; d <= 7; ++d) known = known || PictureLibrary::ThemeOfDay(d) == pic.theme;
        if (!known) p.Add(nullptr, "the picture \"" + pic.name + "\" has the theme \"" + pic.theme + "\", which no day asks");
        for (const char* pattern : kPictureLines) NeedSpeech(nullptr, Language::PictureLine(pattern, pic.name), p);
        for (const auto& a : pic.also)
            if (!PictureLibrary::Typeable(a)) p.Add(nullptr, "the second name \"" + a + "\" of \"" + pic.name + "\" cannot be typed");
    }
    // A quiz asks up to twelve of a theme; fewer than four cannot make a quiz on their own.
    for (int d = 1; d <= 7; ++d)
        if (perTheme[PictureLibrary::ThemeOfDay(d)] < 4)
            p.Add(nullptr, "the theme \"" + PictureLibrary::ThemeOfDay(d) + "\" has fewer than four pictures");
    return p.out;
}

// Checks one picture pack in a folder the caller names; CheckAll does not call it. Problems and
// notes are kept apart, so that a remark does not count as a failure.
Checker::PackCheck Checker::CheckPack(const std::string& dir) {
    PackCheck out;
    const fs::path d(dir);
    std::error_code ec;
    // With the error code a path that cannot be examined gives false instead of an exception, and
    // so ends in the message below.
    if (!fs::is_directory(d, ec)) {
        out.problems.push_back(dir + ": no such folder: give the pack's folder (the one holding pack.json)");
        return out;
    }
    PictureLibrary lib;
    std::string err;
    // Only a note, because the pack can still be read without the game's own catalogue.
    if (!lib.LoadCatalogue(fs::path(Assets::Root()) / "pictures" / "pics" / "catalogue.json", &err)) out.notes.push_back(err + ": names are not compared with the game's own");
    const PackReport r = lib.ReadPack(d, true);
    // A pack whose name could not be read is called by its folder in the messages.
    const std::string name = r.pack.empty() ? dir : r.pack;
    for (const auto& s : r.problems) out.problems.push_back("pack '" + name + "': " + s);
    for (const auto& s : r.notes) out.notes.push_back("pack '" + name + "': " + s);
    if (r.Good() && !r.language.empty() && r.language != "en")
        out.notes.push_back("pack '" + name + "': its language is \"" + r.language + "\": it comes up when the game speaks that language");
    out.pictures = r.pictures.size();
    // Counts the notes from reading the pack, not out.notes, which may also hold the remarks on
    // the catalogue and the language added here.
    out.silent = r.notes.size();
    return out;
}

// Runs every check in turn and joins the lists in that order. The build list, pictures, prefabs,
// animators and sounds are gone through once; code lines and scenes come again for each further
// language.
std::vector<std::string> Checker::CheckAll() {
    // English first (the game's own texts), whatever the system's language.
    Language::Load(Language::kEnglish);
    std::vector<std::string> all = CheckBuildList();
    for (auto& s : CheckCodeLines()) all.push_back(s);
    for (auto& s : CheckPictures()) all.push_back(s);
    for (auto& n : Scenes::Get().BuildList()) {
        if (!fs::exists(Scenes::Get().ScenePath(n))) continue;
        for (auto& s : CheckScene(n)) all.push_back(s);
    }
    for (auto& s : CheckPrefabs()) all.push_back(s);
    for (auto& s : CheckAnimationControllers()) all.push_back(s);
    for (auto& s : CheckSounds()) all.push_back(s);
    // English is left out because the checks above have already run in it.
    for (auto& code : Language::Available())
        if (code != Language::kEnglish)
            for (auto& s : CheckLanguage(code)) all.push_back(s);
    return all;
}

}  // namespace schoolday

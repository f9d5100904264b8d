#include "game/minigames/Testing.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/Manager.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "game/core/SoundManager.h"
#include "game/minigames/EndPoint.h"
#include "game/minigames/ListExtensions.h"
#include "game/core/ProgressLog.h"

namespace game {

Ref<Testing> Testing::Instance;

namespace {
MoveTween* RiseOf(Transform* balloon) { return balloon ? balloon->object()->Get<MoveTween>() : nullptr; }

void PlaySound(int index) {
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlayIndex(index);
}

void ShowMark(Transform* balloon, int child) {
    if (!balloon) return;
    if (balloon->childCount() <= child) {
        Log::Warning("Testing: balloon '" + balloon->name() + "' has no child " + std::to_string(child) +
                     " (0 right mark, 1 wrong mark); give it both marks");
        return;
    }
    balloon->GetChild(child)->object()->SetActive(true);
}
}  // namespace

std::string Testing::KeyOf(const Sprite& picture) {
    auto slash = picture.name.find_last_of('/');
    return slash == std::string::npos ? picture.name : picture.name.substr(slash + 1);
}

void Testing::OnCreate() { Instance = this; }

void Testing::OnActivate() {
    Baloon_Chance = 0;
    QstnNbr = 0;
    ListExtensions::Shuffle(Questions);
    if (Qstn && !Questions.empty()) Qstn->SetText(Language::PictureLine("Tap the %s Balloon", Questions[0]));
    ShowPrompt();
}

void Testing::ShowPrompt() {
    wrongTries_ = 0;
    if (QstnNbr < 0 || QstnNbr >= int(Questions.size())) return;
    const std::string& key = Questions[size_t(QstnNbr)];
    if (Image* pic = QstnPic.Get()) {
        pic->sprite = nullptr;
        for (auto& p : Balonns_Images)
            if (p && KeyOf(*p) == key) pic->sprite = p;
        // The first prompt comes before any reassign: the balloon of that name shows it.
        for (auto& b : Baloons)
            if (!pic->sprite && b && b->name() == key)
                if (auto* img = b->object()->Get<Image>()) pic->sprite = img->sprite;
    }
    SayPrompt();
}

void Testing::SayPrompt() {
    if (Qstn) Narration::Say(Qstn->text);
}

void Testing::OnFrame() {
    if (QstnNbr < 0 || QstnNbr >= int(Questions.size())) return;
    const float pulse = RightBalloonPulses() ? 1.0f + 0.15f * float(0.5 + 0.5 * std::sin(Time::GameTime() * 9.0)) : 1.0f;
    for (auto& b : Baloons) {
        Transform* t = b.Get();
        if (!t) continue;
        const float k = t->name() == Questions[size_t(QstnNbr)] ? pulse : 1.0f;
        if (t->localScale().x != k) t->SetLocalScale(Vec3(k, k, 1));
    }
}

void Testing::StartQuiz() { CallLater(&Testing::Begin, 2); }

void Testing::Begin() {
    for (auto& b : Baloons)
        if (auto* tw = RiseOf(b.Get())) tw->SetEnabled(true);
    if (Manager* m = Manager::manager.Get())
        if (m->GamePlayMusic) m->GamePlayMusic->Pause();
}

void Testing::Baloon_BtnClick(Button* value) {
    if (!value) {
        Log::Warning("Testing.Baloon_BtnClick: the click names no balloon; bind it with the balloon as argument");
        return;
    }
    if (Quiz_Completed || QstnNbr >= int(Questions.size())) return;  // the quiz is over: taps mean nothing
    const bool right = value->name() == Questions[size_t(QstnNbr)];
    ProgressLog::Answer(ProgressLog::Task::Balloons, right, Questions[size_t(QstnNbr)]);
    if (right) {
        PlaySound(5);
        Narration::Say(Language::PictureLine("Yes! The %s!", value->name()));
        Log::Info("Right Answer..." + std::to_string(QstnNbr));
        if (auto* tw = RiseOf(value->transform())) tw->SetEnabled(false);
        ShowMark(value->transform(), 0);
        StopBaloons();
        if (QstnNbr == kKeysAsked - 1) {
            Log::Info("Quiz Completed....");
            Quiz_Completed = true;
        } else {
            CallLater(&Testing::Swap, 1.5f);
        }
    } else {
        // Kind and teaching: what was tapped, and what is asked. Failing stays as it was.
        ++wrongTries_;
        Narration::Say(Language::PictureLine("That's the %s.", value->name()));
        Narration::SayNext(Language::PictureLine("Find the %s!", Questions[size_t(QstnNbr)]));
        PlaySound(0);
        StopBaloons();
        ShowMark(value->transform(), 1);
        CallLater(&Testing::WrongClick, 1.5f);
    }
}

void Testing::Swap() {
    ListExtensions::Shuffle(Balonns_Images);
    if (Bg && !All_Anims.empty()) {
        int a = ListExtensions::RandomEntryButLast(int(All_Anims.size()));
        Bg->SetEnabled(true);
        Bg->SetTrigger(All_Anims[size_t(a)]);
    }
    for (size_t i = 0; i < Baloons.size(); ++i) {
        Transform* b = Baloons[i].Get();
        if (!b) continue;
        if (auto* tw = RiseOf(b)) {
            tw->Rewind();
            tw->SetEnabled(false);
        }
        if (i < Positions.size() && Positions[i]) b->SetPosition(Positions[i]->position());
    }
    CallLater(&Testing::ChangeBgrnd, 1);
    CallLater(&Testing::Reassign, 2);
}

void Testing::Assign_Question() {
    ++QstnNbr;
    if (Qstn && QstnNbr < int(Questions.size())) Qstn->SetText(Language::PictureLine("Tap the %s Baloon", Questions[size_t(QstnNbr)]));
    ShowPrompt();
}

void Testing::ChangeBgrnd() {
    Assign_Question();
    if (Designs.empty() || !Bg) return;
    int d = ListExtensions::RandomEntryButLast(int(Designs.size()));
    if (auto* img = Bg->object()->Get<Image>()) img->sprite = Designs[size_t(d)];
}

void Testing::Reassign() {
    if (Bg) {
        Bg->SetTrigger("stop");
        Bg->SetEnabled(false);
    }
    for (size_t i = 0; i < Baloons.size(); ++i) {
        Transform* b = Baloons[i].Get();
        if (!b) continue;
        if (auto* tw = RiseOf(b)) tw->SetEnabled(true);
        if (i < Balonns_Images.size() && Balonns_Images[i]) {
            if (auto* img = b->object()->Get<Image>()) img->sprite = Balonns_Images[i];
            b->object()->name = KeyOf(*Balonns_Images[i]);
        }
    }
}

void Testing::WrongClick() {
    if (Baloon_Chance == 1) {
        if (EndPoint* e = EndPoint::Instance.Get())
            if (e->RewardedPanel) e->RewardedPanel->SetActive(false);
        if (Manager* m = Manager::manager.Get()) m->LevelFailProcessing();
    } else if (EndPoint* e = EndPoint::Instance.Get()) {
        e->Show_RewardedPanel();
    } else {
        Log::Warning("Testing: no EndPoint in the scene to show the offer; add the end zone above the balloons");
    }
}

void Testing::StopBaloons() {
    for (auto& b : Baloons)
        if (auto* tw = RiseOf(b.Get())) tw->SetEnabled(false);
}

void Testing::BaloonReward() {
    if (EndPoint* e = EndPoint::Instance.Get())
        if (e->RewardedPanel) e->RewardedPanel->SetActive(false);
    for (auto& b : Baloons)
        if (auto* tw = RiseOf(b.Get())) {
            tw->SetEnabled(true);
            tw->Rewind();
        }
    Baloon_Chance = 1;
}

Routine Start_BaloonQuiz(Ref<SceneObject> BaloonQuiz) {
    co_await WaitSeconds(2);
    if (!BaloonQuiz) co_return;
    BaloonQuiz->SetActive(true);
    if (auto* t = BaloonQuiz->Get<Testing>()) t->StartQuiz();
}

void Testing::Reflect(TypeBuilder<Testing>& t) {
    t.Field("Baloons", &Testing::Baloons);
    t.Field("Balonns_Images", &Testing::Balonns_Images);
    t.Field("Positions", &Testing::Positions);
    t.Field("Bg", &Testing::Bg);
    t.Field("All_Anims", &Testing::All_Anims);
    t.Field("Qstn", &Testing::Qstn);
    t.Field("QstnPic", &Testing::QstnPic);
    t.Method("SayPrompt", &Testing::SayPrompt);
    t.Field<std::vector<std::string>>("Questions", &Testing::Questions, [](const std::vector<std::string>& q, std::string& err) {
        if (int(q.size()) >= kKeysAsked) return true;
        err = "the balloon quiz asks five keys but has " + std::to_string(q.size()) + "; list at least five keys";
        return false;
    });
    t.Field("Designs", &Testing::Designs);
    t.Field("Quiz_Completed", &Testing::Quiz_Completed);
    t.Field("Baloon_Chance", &Testing::Baloon_Chance);
    t.Method("StartQuiz", &Testing::StartQuiz);
    t.Method("Begin", &Testing::Begin);
    t.Method("Swap", &Testing::Swap);
    t.Method("ChangeBgrnd", &Testing::ChangeBgrnd);
    t.Method("Reassign", &Testing::Reassign);
    t.Method("WrongClick", &Testing::WrongClick);
    t.Method("Baloon_BtnClick", &Testing::Baloon_BtnClick);
    t.Method("Assign_Question", &Testing::Assign_Question);
    t.Method("StopBaloons", &Testing::StopBaloons);
    t.Method("BaloonReward", &Testing::BaloonReward);
}

}  // namespace game

/*
 * Runs a tap-the-named-balloon quiz in which one index, QstnNbr, ties the prompt, the pictures and
 * the balloon names together. OnActivate prepares the keys and the first row, and Begin lets the
 * balloons rise. A right tap halts the row and starts the timed chain Swap, ChangeBgrnd, Reassign,
 * which parks the balloons, moves to the next key and fills a new row; the fifth right tap ends
 * the quiz instead. A wrong tap goes through WrongClick to a retry offer or, once the retry is
 * used, to failure. BaloonReward resumes the same prompt.
 */
#include "game/minigames/Testing.h"

#include <algorithm>
#include <cmath>
#include <random>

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
#include "game/core/Global.h"
#include "game/minigames/ListExtensions.h"
#include "game/minigames/PictureLibrary.h"
#include "game/core/ProgressLog.h"
#include "game/learning/Learner.h"
#include "engine/ui/UiGeometry.h"
#include <algorithm>

namespace game {

Ref<Testing> Testing::Instance;

namespace {
// Gives nullptr for an empty slot as well as for a balloon without a tween, so callers test the
// result once and skip both cases.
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

// A picture named "pack/fruit/apple" has the key "apple"; a name without a slash is its own key.
std::string Testing::KeyOf(const Sprite& picture) {
    auto slash = picture.name.find_last_of('/');
    return slash == std::string::npos ? picture.name : picture.name.substr(slash + 1);
}

void Testing::OnCreate() { Instance = this; }

void Testing::OnActivate() {
    Baloon_Chance = 0;
    QstnNbr = 0;
    quizLevel_ = DifficultyLevel();
    if (LibraryPictures) {
        static std::mt19937 rng{std::random_device{}()};
        // A picture for every prompt, and the others the level lets rise beside it.
        const size_t want = std::max(Balonns_Images.size(), size_t(kKeysAsked));
        auto pics = PictureLibrary::Get().Candidates(Global::Level, want, Balonns_Images, rng);
        // With fewer than five candidates the scene's own pictures and Questions stay as they were
        // set.
        if (pics.size() >= size_t(kKeysAsked)) {
            Balonns_Images = pics;
            // The order this leaves decides the prompts, since the first five pictures become
            // Questions; it has to come before the loop below.
            Learner::ComingBackFirst(pics, [](const std::shared_ptr<Sprite>& p) { return KeyOf(*p); });
            Questions.clear();
            for (size_t i = 0; i < size_t(kKeysAsked); ++i) Questions.push_back(KeyOf(*pics[i]));
        }
    }
    Learner::ComingBackFirst(Questions, [](const std::string& k) { return k; });
    if (Qstn && !Questions.empty()) Qstn->SetText(Language::PictureLine("Tap the %s Balloon", Questions[0]));
    // Comes before ShowPrompt, which may take the prompt's picture from the balloon that bears the
    // key as its name.
    SetUpBalloons();
    ShowPrompt();
}

void Testing::ShowPrompt() {
    // A new prompt starts without help: this ends the pulse that two wrong taps on the previous
    // one switched on.
    wrongTries_ = 0;
    if (QstnNbr < 0 || QstnNbr >= int(Questions.size())) return;
    const std::string& key = Questions[size_t(QstnNbr)];
    if (Image* pic = QstnPic.Get()) {
        // Cleared first so a key without a picture doesn't keep the last prompt's; the balloon
        // search below also relies on it being empty.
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
    if (!Qstn) return;
    // A pack's picture may have speech for its name only: then the name alone is said.
    if (!Narration::Say(Qstn->text) && QstnNbr >= 0 && QstnNbr < int(Questions.size())) Narration::Say(Questions[size_t(QstnNbr)]);
}

void Testing::OnFrame() {
    if (QstnNbr < 0 || QstnNbr >= int(Questions.size())) return;
    // The sine is mapped from -1..1 to 0..1, so the scale swings between 1.0 and 1.15, about once
    // every 0.7 s.
    const float pulse = RightBalloonPulses() ? 1.0f + 0.15f * float(0.5 + 0.5 * std::sin(Time::GameTime() * 9.0)) : 1.0f;
    for (auto& b : Baloons) {
        Transform* t = b.Get();
        if (!t) continue;
        const float k = t->name() == Questions[size_t(QstnNbr)] ? pulse : 1.0f;
        // Written only when it differs, so resting balloons cost nothing; the same line brings a
        // balloon back to 1 once the pulse ends or the key moves on.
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
    // A tap is judged by name alone, which works because SetUpBalloons names each shown balloon
    // after its picture's key. Renaming a balloon elsewhere would make right taps count as wrong.
    const bool right = value->name() == Questions[size_t(QstnNbr)];
    ProgressLog::Answer(ProgressLog::Task::Balloons, right, Questions[size_t(QstnNbr)]);
    if (right) {
        PlaySound(5);
        Narration::Say(Language::PictureLine("Yes! The %s!", value->name()));
        Log::Info("Right Answer..." + std::to_string(QstnNbr));
        if (auto* tw = RiseOf(value->transform())) tw->SetEnabled(false);
        ShowMark(value->transform(), 0);
        StopBaloons();
        // QstnNbr counts from 0, so the fifth prompt is number 4. Nothing is scheduled after it,
        // and the row stays halted.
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
        // The delay leaves the wrong mark on view before the offer or the failure takes over.
        CallLater(&Testing::WrongClick, 1.5f);
    }
}

// Clears the stage between two prompts. QstnNbr still points at the answered key here; it moves on
// only in ChangeBgrnd.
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
            // Left disabled after the rewind so the balloons wait at their start until Reassign
            // lets the new row rise.
            tw->SetEnabled(false);
        }
        if (i < Positions.size() && Positions[i]) b->SetPosition(Positions[i]->position());
    }
    // The order of these two delays matters: ChangeBgrnd advances QstnNbr, and Reassign reads it
    // to choose the pictures. Counted from the right tap, Swap runs at 1.5 s, the prompt changes
    // at 2.5 s and the new balloons rise at 3.5 s.
    CallLater(&Testing::ChangeBgrnd, 1);
    CallLater(&Testing::Reassign, 2);
}

void Testing::Assign_Question() {
    // The number may pass the last key; the label then keeps its text, and ShowPrompt returns on
    // its own range test.
    ++QstnNbr;
    if (Qstn && QstnNbr < int(Questions.size())) Qstn->SetText(Language::PictureLine("Tap the %s Baloon", Questions[size_t(QstnNbr)]));
    ShowPrompt();
}

void Testing::ChangeBgrnd() {
    // Done before the early return, so a scene without designs or background still gets its next
    // prompt.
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
    SetUpBalloons();
    // SetUpBalloons fills the row from index 0, so the first shown_ entries are the visible ones;
    // the hidden rest are not started.
    for (size_t i = 0; i < Baloons.size() && int(i) < shown_; ++i)
        if (auto* tw = RiseOf(Baloons[i].Get())) tw->SetEnabled(true);
}

void Testing::SetUpBalloons() {
    // Measured again only when the number of balloons changes. The code below moves the balloons,
    // so measuring on each call would take the shifted row for the scene's layout.
    if (homes_.size() != Baloons.size()) {
        homes_.clear();
        std::vector<float> xs;
        for (auto& b : Baloons) {
            Home h;
            if (UiRect* r = b ? b->object()->uiRect() : nullptr) h = {r->anchoredPosition.x, r->anchoredPosition.y};
            homes_.push_back(h);
            xs.push_back(h.x);
        }
        // The row keeps the scene's spacing between neighbouring balloons.
        std::sort(xs.begin(), xs.end());
        // Sorted positions -300, -100 and 100 give a spacing of 200. If the two leftmost share a
        // position, the earlier spacing stays.
        if (xs.size() >= 2 && xs[1] > xs[0]) spacing_ = xs[1] - xs[0];
    }
    if (QstnNbr < 0 || QstnNbr >= int(Questions.size()) || Baloons.empty()) return;
    const std::string& key = Questions[size_t(QstnNbr)];
    std::shared_ptr<Sprite> asked;
    std::vector<std::shared_ptr<Sprite>> others;
    for (auto& p : Balonns_Images) {
        if (!p) continue;
        // Further pictures with the asked key go into neither list, so the right answer cannot
        // appear on two balloons.
        if (!asked && KeyOf(*p) == key) asked = p;
        else if (KeyOf(*p) != key) others.push_back(p);
    }
    if (!asked) {
        Log::Warning("Testing on '" + name() + "': no picture in Balonns_Images is named '" + key +
                     "'; add it, or the balloon asked for cannot rise");
        return;
    }
    ListExtensions::Shuffle(others);
    const int level = Learner::NextQuestionLevel(quizLevel_);
    // The upper bound keeps one picture for each balloon: a level asking for 4 answers, with 5
    // balloons and 2 other pictures, gives 3. It is at least 1, because Baloons is not empty here
    // and the asked picture counts, so the clamp's range is valid.
    const int n = std::clamp(Learner::AnswersAt(level), 1, std::min(int(Baloons.size()), int(others.size()) + 1));
    std::vector<std::shared_ptr<Sprite>> pics{asked};
    // The clamp above keeps n - 1 within the size of others. The asked picture is already in, and
    // the shuffle that follows stops it from always standing first.
    pics.insert(pics.end(), others.begin(), others.begin() + (n - 1));
    ListExtensions::Shuffle(pics);
    shown_ = n;
    float centre = 0;
    for (auto& h : homes_) centre += h.x;
    // homes_ has one entry for each balloon and the empty case returned earlier, so this never
    // divides by zero.
    centre /= float(homes_.size());
    for (size_t i = 0; i < Baloons.size(); ++i) {
        Transform* b = Baloons[i].Get();
        if (!b) continue;
        const bool shown = int(i) < n;
        b->object()->SetActive(shown);
        auto* img = b->object()->Get<Image>();
        if (!shown) {
            // A hidden balloon shows nothing and answers to no key: nobody looking for a picture
            // or a name finds it there.
            if (img) img->sprite = nullptr;
            b->object()->name = "HiddenBalloon";
            continue;
        }
        if (img) img->sprite = pics[i];
        b->object()->name = KeyOf(*pics[i]);
        // With centre 0 and spacing 200, three balloons stand at -200, 0 and 200, and two at -100
        // and 100.
        const float x = centre + (float(i) - float(n - 1) / 2) * spacing_;
        if (auto* tw = RiseOf(b)) {
            // Both ends get the new column, so the balloon rises straight up instead of sliding
            // toward its old place in the row.
            tw->from.x = x;
            tw->to.x = x;
        }
        if (UiRect* r = b->object()->uiRect()) SetAnchoredPosition(r, Vec2(x, homes_[i].y));
        // Swap sends balloon i back to Positions[i], so that marker has to follow to the same
        // column; its height is kept.
        if (i < Positions.size() && Positions[i])
            if (UiRect* r = Positions[i]->object()->uiRect()) SetAnchoredPosition(r, Vec2(x, r->anchoredPosition.y));
    }
}

// Baloon_Chance is 0 until BaloonReward sets it to 1, and moving to another prompt doesn't clear
// it. The retry is therefore one for the whole quiz: a wrong tap on prompt 4 fails even if the
// retry was spent on prompt 1.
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

// Restarts the visible balloons for the same prompt: neither QstnNbr nor the pictures change, and
// wrongTries_ keeps its count.
void Testing::BaloonReward() {
    if (EndPoint* e = EndPoint::Instance.Get())
        if (e->RewardedPanel) e->RewardedPanel->SetActive(false);
    for (auto& b : Baloons)
        if (auto* tw = RiseOf(b.Get()); tw && b->object()->IsActive()) {
            tw->SetEnabled(true);
            tw->Rewind();
        }
    Baloon_Chance = 1;
}

Routine Start_BaloonQuiz(Ref<SceneObject> BaloonQuiz) {
    // StartQuiz adds 2 s of its own, so the balloons begin to rise 4 s after this routine starts.
    co_await WaitSeconds(2);
    if (!BaloonQuiz) co_return;
    BaloonQuiz->SetActive(true);
    if (auto* t = BaloonQuiz->Get<Testing>()) t->StartQuiz();
}

void Testing::Reflect(TypeBuilder<Testing>& t) {
    t.Field("Baloons", &Testing::Baloons);
    t.Field("Balonns_Images", &Testing::Balonns_Images);
    t.Field("LibraryPictures", &Testing::LibraryPictures);
    t.Field("Positions", &Testing::Positions);
    t.Field("Bg", &Testing::Bg);
    t.Field("All_Anims", &Testing::All_Anims);
    t.Field("Qstn", &Testing::Qstn);
    t.Field("QstnPic", &Testing::QstnPic);
    t.Method("SayPrompt", &Testing::SayPrompt);
    t.Field<std::vector<std::string>>("Questions", &Testing::Questions, [](const std::vector<std::string>& q, std::string& err) {
        // Completion is tested only on the fifth prompt. With four keys QstnNbr would leave the
        // list first and Quiz_Completed would never be set.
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

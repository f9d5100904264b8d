/*
 * Runs the picture quiz: the pictures in Quiz_Images are asked in list order, and the child taps
 * the button whose word names the one shown. Starter fixes the level and the order, Ask_Question
 * puts up a question, Btn_Click judges a tap and schedules the follow-up, and Right_Answer moves
 * on or finishes through Complete. Btns is reshuffled for every question and its entry 0 is then
 * the right answer; labels, layout and pulse all rely on that. rightPending_ closes a question to
 * further taps once it is answered.
 */
#include "game/minigames/MyQuiz_Handler.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/AnimationController.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/Manager.h"
#include "game/core/Language.h"
#include "game/core/Narration.h"
#include "game/core/SoundManager.h"
#include "game/core/Global.h"
#include "game/minigames/ListExtensions.h"
#include "game/minigames/PictureLibrary.h"
#include "game/minigames/QuizTimer.h"
#include "game/core/ProgressLog.h"
#include "game/learning/Learner.h"
#include "engine/ui/UiGeometry.h"

namespace game {

Ref<MyQuiz_Handler> MyQuiz_Handler::Instance;

// The part after the last slash is the answer word, so "pics/farm/cow" gives "cow" and a name
// without a slash is used whole. The same word labels the button, decides whether a tap is right
// and is the picture's key in Learner, so a change here touches all three. No picture gives an
// empty word.
std::string QuizPictureName(const std::shared_ptr<Sprite>& pic) {
    if (!pic) return {};
    const std::string& n = pic->name;
    size_t slash = n.find_last_of('/');
    return slash == std::string::npos ? n : n.substr(slash + 1);
}

// The quiz relies on the order of a button's children: 0 is the word, 1 the mark for a right tap,
// 2 the mark for a wrong one, and 3 an optional picture.
Text* MyQuiz_Handler::LabelOf(SceneObject* button) {
    if (!button) return nullptr;
    auto& kids = button->transform()->children();
    if (kids.empty()) return nullptr;
    return kids[0]->object()->Get<Text>();
}

namespace {
SceneObject* ChildOf(SceneObject* go, size_t i) {
    if (!go) return nullptr;
    auto& kids = go->transform()->children();
    return i < kids.size() ? kids[i]->object() : nullptr;
}
}  // namespace

void MyQuiz_Handler::OnActivate() {
    Instance = this;
    Chance = 0;
}

// The upper bound is exclusive, while the library's distribution includes both ends, hence max -
// 1. An empty range returns min, because the distribution must not be built with its upper end
// below its lower one.
int MyQuiz_Handler::Draw(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(rng_);
}

void MyQuiz_Handler::PlaySound(int index) {
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlayIndex(index);
}

void MyQuiz_Handler::SetMusicPaused(bool paused) {
    Manager* m = Manager::manager.Get();
    if (!m || !m->GamePlayMusic) return;
    // Only pausing asks this; the call that resumes the music always goes through.
    if (paused && SoundManager::QuietensUnder(object())) return;  // quiet under the screen instead
    if (paused) m->GamePlayMusic->Pause();
    else m->GamePlayMusic->UnPause();
}

void MyQuiz_Handler::StopCountdown() {
    if (QuizTimer* t = QuizTimer::Instance.Get()) t->IsStart = false;
}

void MyQuiz_Handler::Starter() {
    Qstn_Nbr = 0;
    rightPending_ = false;
    if (Quiz_Images.size() < 4 || Btns.size() < 3) {
        // The scene check refuses this at load; a list changed from code still must not hang
        // the day in an endless draw.
        Log::Error("MyQuiz_Handler on '" + name() + "': needs at least four pictures in Quiz_Images and three Btns (has " +
                   std::to_string(Quiz_Images.size()) + " and " + std::to_string(Btns.size()) + "); the quiz is skipped");
        // Completing at once sets the finished flag and gives the controls back, so whatever waits
        // for the quiz can go on.
        Complete();
        return;
    }
    // The level holds for the whole quiz; only two misses in a row ease a single question.
    quizLevel_ = DifficultyLevel();
    if (LibraryPictures) Quiz_Images = PictureLibrary::Get().Candidates(Global::Level, Quiz_Images.size(), Quiz_Images, rng_);
    // This must follow the library's draw, which replaces the list. The order made here is the
    // order of the questions, so a picture missed on an earlier day is asked first if the list
    // holds one.
    Learner::ComingBackFirst(Quiz_Images, [](const std::shared_ptr<Sprite>& p) { return QuizPictureName(p); });
    Ask_Question();
    SetMusicPaused(true);
}

void MyQuiz_Handler::Ask_Question() {
    if (Qstn_Nbr < 0 || Qstn_Nbr >= int(Quiz_Images.size())) return;
    // Clearing this opens the quiz to taps again. It comes after the picture index has moved on,
    // so taps between two questions are ignored.
    rightPending_ = false;
    wrongTries_ = 0;
    if (QuizTimer* t = QuizTimer::Instance.Get()) t->Start_timer(10);
    if (Qstn_Img) Qstn_Img->sprite = Quiz_Images[size_t(Qstn_Nbr)];
    // The answers must be in place before the question is read out, as SayQuestion takes its words
    // from the labels and their number from shown_.
    AssignAnswer();
    SayQuestion();
}

void MyQuiz_Handler::SayQuestion() {
    if (Btns.size() < 3) return;
    Narration::Say(Qstn_Txt ? Qstn_Txt->text : std::string("What is this?"));
    const size_t n = std::min(size_t(shown_), Btns.size());
    // Left to right as the shown buttons stand on screen.
    std::vector<SceneObject*> order;
    // AssignAnswer shows the first shown_ entries of the shuffled Btns, so these are the buttons
    // on screen, though not yet in screen order.
    for (size_t i = 0; i < n; ++i) {
        if (!Btns[i]) return;
        order.push_back(Btns[i].Get());
    }
    std::sort(order.begin(), order.end(), [](SceneObject* a, SceneObject* b) { return a->transform()->position().x < b->transform()->position().x; });
    for (SceneObject* b : order)
        if (Text* t = LabelOf(b)) Narration::SayNext(t->text);
    // Slots follow the index in Btns, not the reading order, so ReadingOut can turn a slot
    // straight into its button. Slots without an answer are nulled, or they would keep a line from
    // the question before.
    for (size_t i = 0; i < 4; ++i) {
        Text* t = i < n ? LabelOf(Btns[i].Get()) : nullptr;
        readOut_[i] = t ? Narration::Find(t->text) : nullptr;
    }
    readingOut_ = true;
}

void MyQuiz_Handler::SayPicture() {
    if (Qstn_Img && Qstn_Img->sprite) Narration::Say(QuizPictureName(Qstn_Img->sprite));
}

SceneObject* MyQuiz_Handler::ReadingOut() const {
    if (!readingOut_ || Btns.size() < 3) return nullptr;
    const SpokenLine* now = Narration::Current();
    if (!now) return nullptr;
    for (size_t i = 0; i < 4 && i < Btns.size(); ++i)
        if (readOut_[i] == now) return Btns[i].Get();
    return nullptr;
}

void MyQuiz_Handler::OnFrame() {
    if (Btns.size() < 3) return;
    // The read-out ends with its last word, or with any other line (a tapped picture).
    const SpokenLine* now = Narration::Current();
    // The question itself is not in readOut_ and is recognised by its text; without that test the
    // read-out would end before the first answer was spoken.
    if (readingOut_ && now && now != readOut_[0] && now != readOut_[1] && now != readOut_[2] && now != readOut_[3] &&
        !(Qstn_Txt && now->text == Qstn_Txt->text) && now->text != "What is this?")
        readingOut_ = false;
    if (readingOut_ && !now) readingOut_ = false;
    SceneObject* reading = ReadingOut();
    // The sine is moved into the range 0 to 1, so the scale swings between 1.0 and 1.12, about
    // once every 0.7 seconds.
    const float pulse = 1.0f + 0.12f * float(0.5 + 0.5 * std::sin(Time::GameTime() * 9.0));
    for (size_t i = 0; i < Btns.size(); ++i) {
        SceneObject* b = Btns[i].Get();
        if (!b) continue;
        const bool right = i == 0 && RightAnswerPulses() && !rightPending_;
        // The button being read out takes precedence over the pulse, so a pulsing right answer
        // holds still at 1.12 while its word is spoken.
        const float k = b == reading ? 1.12f : right ? pulse : 1.0f;
        if (b->transform()->localScale().x != k) b->transform()->SetLocalScale(Vec3(k, k, 1));
    }
}

// Chooses how many answers to show, then gives entry 0 of the shuffled buttons the right word and
// the next ones wrong words. The hard level asks for four, but with four pictures the limit is
// count - 1 = 3, so three are shown; five pictures and four buttons allow all four.
void MyQuiz_Handler::AssignAnswer() {
    const int count = int(Quiz_Images.size());
    // Wrong answers come from the first count - 1 pictures less the one asked: four answers
    // need five pictures, and a scene with three buttons offers three at most.
    shown_ = std::clamp(Learner::AnswersAt(Learner::NextQuestionLevel(quizLevel_)), 2, std::min(int(Btns.size()), std::max(2, count - 1)));
    // The shuffle comes before the layout and the labels because both go by index: the first
    // shown_ entries are shown, and entry 0 gets the right word.
    ListExtensions::Shuffle(Btns);
    LayOutAnswers();
    Btn_Designs();
    Change_PanelDesign();
    auto label = [this](size_t i, int pic) {
        if (Text* t = LabelOf(Btns[i].Get())) t->SetText(QuizPictureName(Quiz_Images[size_t(pic)]));
        else Log::Error("MyQuiz_Handler on '" + name() + "': answer button " + std::to_string(i) + " needs a Text on its child 0");
        // A picture beside the word (child 3, when the button has one), for children who cannot read.
        if (SceneObject* pict = ChildOf(Btns[i].Get(), 3))
            if (Image* img = pict->Get<Image>()) img->sprite = Quiz_Images[size_t(pic)];
    };
    label(0, Qstn_Nbr);
    // The upper bound count - 1 is exclusive: the last shuffled picture is never a wrong answer.
    Random_Nbr_1 = RandomExcept_1(0, count - 1, Qstn_Nbr);
    label(1, Random_Nbr_1);
    if (shown_ >= 3) {
        Random_Nbr_2 = RandomExcept_2(0, count - 1, Qstn_Nbr, Random_Nbr_1);
        label(2, Random_Nbr_2);
    }
    if (shown_ >= 4) {
        // This draw compares with Random_Nbr_1 and Random_Nbr_2 themselves, so both must already
        // be set for this question.
        Random_Nbr_3 = RandomExcept_3(0, count - 1);
        label(3, Random_Nbr_3);
    }
    // The hidden buttons carry no answer: nothing reads out or matches an old word.
    for (size_t i = size_t(shown_); i < Btns.size(); ++i)
        if (Text* t = LabelOf(Btns[i].Get())) t->text.clear();
    // Animate_Bg ran half a second before this question came up, so the background moves for about
    // 2 seconds in all.
    CallLater(&MyQuiz_Handler::Stop_BgAnim, 1.5f);
}

void MyQuiz_Handler::Btn_Designs() {
    if (Button_Designs.empty()) return;
    ListExtensions::Shuffle(Button_Designs);
    // The index wraps round, so fewer designs than buttons will do: with three designs the fourth
    // button gets the first one again.
    for (size_t i = 0; i < Btns.size(); ++i)
        if (SceneObject* b = Btns[i].Get())
            if (auto* img = b->Get<Image>()) img->sprite = Button_Designs[i % Button_Designs.size()];
}

void MyQuiz_Handler::LayOutAnswers() {
    // The places are measured once, before the first layout moves anything. Measured again later,
    // they would take the narrowed and shifted row for the scene's own.
    if (places_.empty()) {
        for (auto& b : Btns)
            if (UiRect* r = b ? b->uiRect() : nullptr) places_.push_back({b, r->anchoredPosition.x, r->anchoredPosition.y, r->sizeBeyondAnchors.x});
        std::sort(places_.begin(), places_.end(), [](const Place& a, const Place& b) { return a.x < b.x; });
    }
    if (places_.empty()) return;
    float centre = 0, widest = 0;
    for (auto& p : places_) {
        centre += p.x;
        widest = std::max(widest, p.width);
    }
    centre /= float(places_.size());
    // The row fits the panel: narrower gaps, then narrower buttons, never taller or shorter.
    float room = 1240;
    // Leaves 40 units of the panel's width free; a panel without a size yet keeps the default of
    // 1240.
    if (UiRect* panel = object()->uiRect(); panel && panel->Size().x > 0) room = panel->Size().x - 40;
    // With 1240 units and four answers the spacing is at most 310, and the width below then at
    // most 294, which keeps 16 units between neighbours.
    const float spacing = std::min(AnswerSpacing, room / float(shown_));
    const float width = std::min(widest, spacing - 16);
    // Shown buttons keep the scene's left-to-right order, so the right one lands anywhere.
    int k = 0;
    for (auto& p : places_) {
        SceneObject* b = p.button.Get();
        if (!b) continue;
        bool shown = false;
        // A button is shown when it is among the first shown_ entries of Btns, wherever it stands
        // on screen.
        for (int i = 0; i < shown_ && size_t(i) < Btns.size(); ++i) shown |= Btns[size_t(i)].Get() == b;
        b->SetActive(shown);
        if (!shown) continue;
        if (UiRect* r = b->uiRect()) {
            r->sizeBeyondAnchors.x = width;
            // Centres the row on the middle of the scene's own places. At a spacing of 300, three
            // answers sit at -300, 0 and 300 from it, and two at -150 and 150.
            SetAnchoredPosition(r, Vec2(centre + (float(k) - float(shown_ - 1) / 2) * spacing, p.y));
        }
        ++k;
    }
}

void MyQuiz_Handler::Change_PanelDesign() {
    if (Panel_Designs.empty()) return;
    auto* img = Get<Image>();
    if (img) img->sprite = Panel_Designs[size_t(Draw(0, int(Panel_Designs.size()) - 1))];
}

void MyQuiz_Handler::Animate_Bg() {
    if (!All_Anims.empty() && Anim) {
        Anim->SetEnabled(true);
        Anim->SetTrigger(All_Anims[size_t(Draw(0, int(All_Anims.size()) - 1))]);
    }
    PlaySound(4);
}

void MyQuiz_Handler::Stop_BgAnim() {
    if (Anim) Anim->SetTrigger("stop");
}

// Draws again until the value differs from the asked picture. With four pictures the range is 0 to
// 2: if 1 is asked the result is 0 or 2, and if 3 is asked all three values will do.
int MyQuiz_Handler::RandomExcept_1(int min, int max, int exceptNr) {
    if (max - min < 2) return min;  // no admissible value: refused at load, never drawn for ever
    do Random_Nbr_1 = Draw(min, max);
    while (Random_Nbr_1 == exceptNr);
    return Random_Nbr_1;
}

int MyQuiz_Handler::RandomExcept_2(int min, int max, int exceptNr, int Randnbr) {
    // Two values are ruled out, so the range needs at least three for the loop to end. Four
    // pictures give exactly 0 to 2, which leaves one or more.
    if (max - min < 3) return min;
    do Random_Nbr_2 = Draw(min, max);
    while (Random_Nbr_2 == exceptNr || Random_Nbr_2 == Randnbr);
    return Random_Nbr_2;
}

int MyQuiz_Handler::RandomExcept_3(int min, int max) {
    // Three values are ruled out here, so four are needed, which takes five pictures; AssignAnswer
    // shows a fourth answer only from that size on.
    if (max - min < 4) return min;
    do Random_Nbr_3 = Draw(min, max);
    while (Random_Nbr_3 == Qstn_Nbr || Random_Nbr_3 == Random_Nbr_1 || Random_Nbr_3 == Random_Nbr_2);
    return Random_Nbr_3;
}

// Judges a tap by comparing the button's word with the asked picture's name. A right tap closes
// the question for about 2.5 seconds: 2 until Right_Answer and half a second more until the next
// question. A wrong tap leaves it open, so the child can try again while the hint is spoken.
void MyQuiz_Handler::Btn_Click(SceneObject* button) {
    if (!button) return;
    if (rightPending_) return;
    Text* label = LabelOf(button);
    if (!label || !Qstn_Img) {
        Log::Error("MyQuiz_Handler on '" + name() + "': the tapped button '" + button->name +
                   "' needs a Text on child 0 and the quiz a Qstn_Img");
        return;
    }
    // The label shows the name in the game's language; its source is the picture's own name.
    if (label->source().empty()) return;  // before the first question is up: not an answer yet
    const bool right = label->source() == QuizPictureName(Qstn_Img->sprite);
    // Every judged tap is recorded, a second try on the same question included.
    ProgressLog::Answer(ProgressLog::Task::Quiz, right, QuizPictureName(Qstn_Img->sprite));
    if (right) {
        rightPending_ = true;
        StopCountdown();
        Log::Info("Right Answer..");
        Narration::Say(Language::PictureLine("Yes! The %s!", label->source()));
        if (SceneObject* mark = ChildOf(button, 1)) mark->SetActive(true);
        PlaySound(5);
        CallLater(&MyQuiz_Handler::Right_Answer, 2);
    } else {
        // Kind and teaching: what was tapped, and what is asked.
        ++wrongTries_;
        Narration::Say(Language::PictureLine("That's the %s.", label->source()));
        Narration::SayNext(Language::PictureLine("Find the %s!", QuizPictureName(Qstn_Img->sprite)));
        PlaySound(0);
        if (SceneObject* mark = ChildOf(button, 2)) mark->SetActive(true);
        // Notes which question the miss belongs to, as the follow-up comes 2 seconds later and
        // another question may be up by then.
        wrongFor_ = Qstn_Nbr;
        CallLater(&MyQuiz_Handler::Wrong_Answer, 2);
    }
}

void MyQuiz_Handler::Right_Answer() {
    // With four pictures the question with index 3 is the last. rightPending_ stays set from here
    // on, so taps do nothing during the 5 seconds of celebration.
    if (Qstn_Nbr >= int(Quiz_Images.size()) - 1) {
        Log::Info("All Question are answered...");
        StopCountdown();
        CompleteEffect();
        CallLater(&MyQuiz_Handler::Complete, 5);
        SetMusicPaused(false);
    } else {
        ++Qstn_Nbr;
        Animate_Bg();
        CallLater(&MyQuiz_Handler::Ask_Question, 0.5f);
    }
}

void MyQuiz_Handler::Wrong_Answer() {
    // A wrong tap answered right soon after: its follow-up must not stop the next question's
    // countdown nor buzz over it.
    if (rightPending_ || wrongFor_ != Qstn_Nbr) return;
    StopCountdown();
    // OnActivate sets Chance to 0, so a miss fails the level only if something has set it to 1
    // since. Otherwise the countdown stops and the question stays open.
    if (Chance == 1) {
        if (Manager* m = Manager::manager.Get()) m->LevelFailProcessing();
    } else {
        Log::Info("Offer Rewarded Video To Coninue Else Level Failed");
    }
    PlaySound(0);
}

void MyQuiz_Handler::CompleteEffect() {
    if (Effect_Object) Effect_Object->SetActive(true);
    if (Baloons) Baloons->SetActive(true);
    PlaySound(2);
}

// Ends the quiz for both paths: 5 seconds after the last right answer, and straight from Starter
// when the lists are too short.
void MyQuiz_Handler::Complete() {
    if (Baloons) Baloons->SetActive(false);
    Quizecompleted = true;
    if (Manager* m = Manager::manager.Get()) m->OnControls();
}

void MyQuiz_Handler::Reflect(TypeBuilder<MyQuiz_Handler>& t) {
    std::function<bool(const std::vector<std::shared_ptr<Sprite>>&, std::string&)> pictures =
        [](const std::vector<std::shared_ptr<Sprite>>& v, std::string& err) {
            // Four is the least that gives three answers: the asked picture and two different
            // wrong ones from the first three.
            if (v.size() < 4) {
                err = "Quiz_Images needs at least four pictures (has " + std::to_string(v.size()) + "): add pictures from pics/";
                return false;
            }
            std::set<std::string> names;
            for (auto& p : v) {
                if (!p) { err = "Quiz_Images holds an empty entry: name a picture"; return false; }
                // Compares the words after the folder is cut off, so "pics/farm/cow" and
                // "pics/toys/cow" clash although their paths differ. Two equal words would make a
                // wrong button count as right.
                if (!names.insert(QuizPictureName(p)).second) {
                    err = "Quiz_Images holds two pictures named '" + QuizPictureName(p) + "': the names are the answers and must differ";
                    return false;
                }
            }
            return true;
        };
    t.Field("Quiz_Images", &MyQuiz_Handler::Quiz_Images, pictures);
    t.Field("LibraryPictures", &MyQuiz_Handler::LibraryPictures);
    t.Field("Btns", &MyQuiz_Handler::Btns, std::function<bool(const std::vector<Ref<SceneObject>>&, std::string&)>(
                                                [](const std::vector<Ref<SceneObject>>& v, std::string& err) {
                                                    if (v.size() >= 3) return true;
                                                    err = "Btns needs at least three answer buttons, four for the hard level (has " + std::to_string(v.size()) + ")";
                                                    return false;
                                                }));
    t.Field("Qstn_Img", &MyQuiz_Handler::Qstn_Img);
    t.Field("Qstn_Nbr", &MyQuiz_Handler::Qstn_Nbr);
    t.Field("Quizecompleted", &MyQuiz_Handler::Quizecompleted);
    t.Field("Effect_Object", &MyQuiz_Handler::Effect_Object);
    t.Field("Baloons", &MyQuiz_Handler::Baloons);
    t.Field("Button_Designs", &MyQuiz_Handler::Button_Designs);
    t.Field("Panel_Designs", &MyQuiz_Handler::Panel_Designs);
    t.Field("Anim", &MyQuiz_Handler::Anim);
    t.Field("All_Anims", &MyQuiz_Handler::All_Anims);
    t.Field("Chance", &MyQuiz_Handler::Chance);
    t.Field("Qstn_Txt", &MyQuiz_Handler::Qstn_Txt);
    t.Field("AnswerSpacing", &MyQuiz_Handler::AnswerSpacing);
    t.Method("Starter", &MyQuiz_Handler::Starter);
    t.Method("SayQuestion", &MyQuiz_Handler::SayQuestion);
    t.Method("SayPicture", &MyQuiz_Handler::SayPicture);
    t.Method("Btn_Click", &MyQuiz_Handler::Btn_Click);
    t.Method("Ask_Question", &MyQuiz_Handler::Ask_Question);
    t.Method("Stop_BgAnim", &MyQuiz_Handler::Stop_BgAnim);
    t.Method("Right_Answer", &MyQuiz_Handler::Right_Answer);
    t.Method("Wrong_Answer", &MyQuiz_Handler::Wrong_Answer);
    t.Method("Complete", &MyQuiz_Handler::Complete);
}

}  // namespace game

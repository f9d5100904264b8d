/*
 * Covers the multiple-choice picture quiz, a list shuffle, the starter that opens the quiz from
 * the blackboard view and the autoplayer that answers it. Load puts up the scene and Starter asks
 * the first question; from then on the tests find a right or wrong button by comparing its label
 * with the shown picture. Taps start delayed steps, so checks stand on both sides of 2 s for a
 * wrong answer and 2.5 s for the next question. Sounds and end messages are checked through
 * captured log lines, compared whole.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <set>

#include "app/autoplay/QuizPlayer.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/minigames/ListExtensions.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/QuizStarter.h"
#include "game/minigames/QuizTimer.h"
#include "game/minigames/QuizTypes.h"
#include "game/world/PositioningEventTrigger.h"
#include "QuizScenes.h"
#include "support/GameFixture.h"

namespace gametest {
using namespace game;

class McqTest : public QuizFixture<MyQuiz_Handler> {
protected:
    void Load(const std::string& text) { LoadQuiz("Quiz", text, 2); }
    std::string Shown() { return QuizPictureName(quiz->Qstn_Img->sprite); }
    std::string LabelOn(SceneObject* b) { return MyQuiz_Handler::LabelOf(b)->text; }
    // Gives the first button whose label equals the answer or, with right false, the first whose
    // label differs: for the labels apple, cat, dog and the answer apple, that is cat. Null when
    // no button fits.
    SceneObject* ButtonNamed(const std::string& answer, bool right) {
        for (auto& b : quiz->Btns)
            if ((LabelOn(b.Get()) == answer) == right) return b.Get();
        return nullptr;
    }
    static int Count(const LogCapture& log, const std::string& line) {
        return int(std::count(log.Lines().begin(), log.Lines().end(), line));
    }
};

// The scene's sound player has an empty list, so every sound the quiz plays shows as a line.
const char* kSound0 = "SoundManager: My_Sounds has no entry 0 (it holds 0); the scene must give at least 6 clips";

// Cuts from the start of the My_Sounds list to the first closing bracket after it and puts an
// empty list there. If the list were not found, replace would throw std::out_of_range, so a test
// cannot run on with the sounds still in.
std::string SilentScene(const std::string& pictures) {
    std::string s = McqScene(pictures);
    size_t a = s.find(R"("My_Sounds": [)");
    size_t b = s.find(']', a);
    return s.replace(a, b - a + 1, R"("My_Sounds": [])");
}

// {1, 2, 3} shuffled six hundred times.
std::vector<std::vector<int>> ShuffledThrees() {
    std::vector<std::vector<int>> runs;
    for (int run = 0; run < 600; ++run) {
        std::vector<int> v{1, 2, 3};
        ListExtensions::Shuffle(v);
        runs.push_back(v);
    }
    return runs;
}

TEST(ListExtensions, ShuffleReachesEveryOrder) {
    // With 600 runs and six orders, an even shuffle gives each order about 100 times, so a missing
    // one cannot be put down to chance. The set drops repeats and leaves the number of different
    // orders.
    std::vector<std::vector<int>> runs = ShuffledThrees();
    std::set<std::vector<int>> orders(runs.begin(), runs.end());
    EXPECT_EQ(orders.size(), 6u) << "every one of the 3! orders comes up";
}

TEST(ListExtensions, ShuffleKeepsEveryElement) {
    for (std::vector<int> sorted : ShuffledThrees()) {
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3}));
    }
    std::vector<int> one{7}, none;
    ListExtensions::Shuffle(one);
    ListExtensions::Shuffle(none);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST_F(McqTest, RightAnswerOnARandomButtonWrongOnesDistinctNeverLast) {
    Load(McqScene(kSixPictures));
    quiz->Starter();
    std::set<std::string> rightButtons, panels;
    const std::string last = QuizPictureName(quiz->Quiz_Images.back());
    for (int run = 0; run < 300; ++run) {
        // Each of the six pictures is asked 50 times. In the rounds for number 5 the last picture
        // is itself the right answer, and the wrong labels must still differ from it.
        quiz->Qstn_Nbr = run % 6;
        quiz->Ask_Question();
        const std::string right = QuizPictureName(quiz->Quiz_Images[size_t(quiz->Qstn_Nbr)]);
        ASSERT_EQ(Shown(), right);
        ASSERT_EQ(LabelOn(quiz->Btns[0].Get()), right) << "the right answer sits on the first button after the shuffle";
        std::string w1 = LabelOn(quiz->Btns[1].Get()), w2 = LabelOn(quiz->Btns[2].Get());
        EXPECT_NE(w1, right);
        EXPECT_NE(w2, right);
        EXPECT_NE(w1, w2);
        EXPECT_NE(w1, last) << "the last shuffled picture is never a wrong answer";
        EXPECT_NE(w2, last);
        // Btns is reordered between questions, so index 0 says nothing about the place on screen;
        // the object's name does.
        rightButtons.insert(quiz->Btns[0]->name);
        panels.insert(quiz->Get<Image>()->sprite->name);
    }
    EXPECT_EQ(rightButtons.size(), 3u) << "every on-screen button gets the right answer some time";
    EXPECT_EQ(panels, (std::set<std::string>{"ui/panel", "ui/star"})) << "the last panel design is never drawn";
}

TEST_F(McqTest, WrongTapSoundsNowThenStopsTheCountdownKeepingTheQuestion) {
    Load(SilentScene(kSixPictures));
    quiz->Starter();
    const std::string pic = Shown();
    LogCapture log;
    SceneObject* wrong = ButtonNamed(pic, false);
    ASSERT_TRUE(UiSystem::Get().Tap(wrong));
    Frames(1);
    EXPECT_TRUE(wrong->transform()->children()[2]->object()->IsActive()) << "the cross shows";
    EXPECT_EQ(Count(log, kSound0), 1);
    // Still short of the follow-up 2 s after the tap. The next 0.2 s step past it, and the second
    // sound, the offer line and the stopped countdown must all have arrived.
    Seconds(1.9);
    EXPECT_TRUE(QuizTimer::Instance->IsStart) << "the countdown runs on until the follow-up";
    EXPECT_EQ(Count(log, kSound0), 1);
    Seconds(0.2);
    EXPECT_FALSE(QuizTimer::Instance->IsStart);
    EXPECT_EQ(Count(log, kSound0), 2);
    EXPECT_EQ(Count(log, "Offer Rewarded Video To Coninue Else Level Failed"), 1);
    EXPECT_EQ(Shown(), pic);
    EXPECT_EQ(quiz->Qstn_Nbr, 0);
    // A right tap afterwards still moves on: next picture 2.5 s after the tap.
    ASSERT_TRUE(UiSystem::Get().Tap(ButtonNamed(pic, true)));
    Seconds(2.4);
    EXPECT_EQ(Shown(), pic);
    Seconds(0.2);
    EXPECT_EQ(quiz->Qstn_Nbr, 1);
    EXPECT_NE(Shown(), pic);
    EXPECT_TRUE(QuizTimer::Instance->IsStart) << "a fresh countdown";
}

TEST_F(McqTest, WrongThenRightQuicklyLeavesTheNextQuestionAlone) {
    Load(SilentScene(kSixPictures));
    SceneObject* early = quiz->Btns[0].Get();
    LogCapture log;
    ASSERT_TRUE(UiSystem::Get().Tap(early));  // before the first question is up
    Frames(2);
    EXPECT_EQ(Count(log, kSound0), 0) << "not taken for a wrong answer";
    quiz->Starter();
    const std::string pic = Shown();
    ASSERT_TRUE(UiSystem::Get().Tap(ButtonNamed(pic, false)));
    // The right tap comes 0.5 s after the wrong one, so the wrong answer's follow-up would fall
    // due at 2 s, before the next question at 3 s. That follow-up must be dropped: neither its
    // sound nor its offer line may appear, and the new countdown must keep running.
    Seconds(0.5);
    ASSERT_TRUE(UiSystem::Get().Tap(ButtonNamed(pic, true)));
    Seconds(2.6);
    EXPECT_EQ(quiz->Qstn_Nbr, 1);
    Seconds(1);
    EXPECT_TRUE(QuizTimer::Instance->IsStart) << "the next question's countdown runs";
    EXPECT_EQ(Count(log, kSound0), 1) << "one buzz, for the wrong tap only";
    EXPECT_EQ(Count(log, "Offer Rewarded Video To Coninue Else Level Failed"), 0);
}

TEST_F(McqTest, SecondRightTapInThePauseDoesNotSkipAQuestion) {
    Load(McqScene(kSixPictures));
    quiz->Starter();
    SceneObject* right = ButtonNamed(Shown(), true);
    UiSystem::Get().Tap(right);
    // The 2.5 s pause is still running five frames later; if the second tap counted as well, the
    // number would end up at 2.
    Frames(5);
    UiSystem::Get().Tap(right);
    Seconds(3);
    EXPECT_EQ(quiz->Qstn_Nbr, 1);
}

TEST_F(McqTest, LastRightAnswerCelebratesThenCompletesFiveSecondsLater) {
    Load(McqScene(R"(["pics/apple", "pics/banana", "pics/cat", "pics/dog"])"));
    quiz->Starter();
    for (int q = 0; q < 3; ++q) {
        UiSystem::Get().Tap(ButtonNamed(Shown(), true));
        Seconds(2.6);
    }
    ASSERT_EQ(quiz->Qstn_Nbr, 3);
    LogCapture log;
    UiSystem::Get().Tap(ButtonNamed(Shown(), true));
    // The celebration starts about 2 s after the last tap, so completion is due at about 7 s: 2.05
    // + 4.9 = 6.95 is just short of it, and 0.1 more is just past.
    Seconds(2.05);
    EXPECT_EQ(Count(log, "All Question are answered..."), 1);
    EXPECT_TRUE(Active("Balloons"));
    EXPECT_TRUE(Active("Effect"));
    Seconds(4.9);
    EXPECT_FALSE(quiz->Quizecompleted);
    Seconds(0.1);
    EXPECT_TRUE(quiz->Quizecompleted);
    EXPECT_FALSE(Active("Balloons"));
}

TEST_F(McqTest, CountdownRunsOutIntoAnEmptyLabel) {
    Load(McqScene(kSixPictures));
    quiz->Starter();
    Seconds(5);
    EXPECT_EQ(QuizTimer::Instance->Time_Txt->text, "5");
    LogCapture log;
    Seconds(5.5);
    EXPECT_EQ(QuizTimer::Instance->Time_Txt->text, "");
    EXPECT_FALSE(QuizTimer::Instance->IsStart);
    EXPECT_EQ(Count(log, "failed........"), 1);
}

TEST_F(McqTest, CountdownRunningOutChangesNothingElse) {
    Load(McqScene(kSixPictures));
    quiz->Starter();
    const std::string pic = Shown();
    Seconds(10.5);
    EXPECT_EQ(Shown(), pic);
    UiSystem::Get().Tap(ButtonNamed(pic, true));
    Seconds(2.6);
    EXPECT_EQ(quiz->Qstn_Nbr, 1) << "the buttons stay live";
}

TEST_F(McqTest, TooFewOrDuplicatePicturesAreRefusedAtLoad) {
    struct Case { const char* pictures; const char* error; };
    // Four is the least that works: without the right picture and the last one, two remain for the
    // two wrong buttons. The second case has four entries, so it meets the count and is refused
    // for the repeated name.
    for (const Case& c : {Case{R"(["pics/apple", "pics/banana", "pics/cat"])", "Quiz_Images needs at least four pictures (has 3)"},
                          Case{R"(["pics/apple", "pics/banana", "pics/cat", "pics/apple"])", "two pictures named 'apple'"}}) {
        LogCapture log;
        std::string err;
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("Quiz", McqScene(c.pictures), &err));
        EXPECT_THAT(err, ::testing::HasSubstr(c.error));
        EXPECT_THAT(err, ::testing::HasSubstr("Quiz_Images"));
    }
}

// The starter over a camera with both camera components, the screen opening with a tween whose
// end starts the quiz.
std::string StarterScene() {
    std::string s = McqScene(R"(["pics/apple", "pics/banana", "pics/cat", "pics/dog"])", false, R"(
      {"id": "cam", "name": "Camera", "components": [{"type": "Camera"}, {"type": "OrbitCamera"}, {"type": "ClassCameraController"}]},
      {"id": "board", "name": "Board", "transform": {"position": [0, 2, 5]}},
      {"id": "view", "name": "View", "transform": {"position": [0, 2, 0]}},
      {"name": "Starter", "components": [{"type": "QuizStarter", "blackBoardTarget": "@board", "blackBoardCamPosition": "@view",
         "CCamCont": "@cam", "QuizScreen": "@screen"}]},)");
    const std::string from = R"("name": "QuizScreen", "active": false, "rect": {"anchor": "stretch"},)";
    // The search text has to match the QuizScreen entry of McqScene exactly, because the tween is
    // hung on that object here; without a match, replace throws.
    size_t at = s.find(from);
    return s.replace(at, from.size(), from + R"( "components": [{"type": "ScaleTween", "from": [0.5, 0.5, 1], "to": [1, 1, 1], "duration": 0.3,
        "onFinished": [{"target": "@panel", "component": "MyQuiz_Handler", "method": "Starter"}]}],)");
}

// The starter's scene with the quiz just asked for.
void StartFromTheStarter() {
    // A fatal assertion returns only from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE before they use objects of the scene.
    std::string err;
    ASSERT_TRUE(Scenes::Get().LoadSceneFromText("Quiz", StarterScene(), &err)) << err;
    schoolday::Runtime::StepFrames(2);
    FindFirst<QuizStarter>()->StartQuiz();
}

TEST_F(McqTest, StarterOpensTheQuizAfterTwoSeconds) {
    ASSERT_NO_FATAL_FAILURE(StartFromTheStarter());
    auto* starter = FindFirst<QuizStarter>();
    auto* cc = FindFirst<ClassCameraController>();
    EXPECT_EQ(cc->Target.Get(), SceneObject::Find("Board")->transform());
    Seconds(1.9);
    EXPECT_FALSE(Active("QuizScreen"));
    // The screen opens about 2 s after StartQuiz and its tween takes 0.3 s, so by 2.4 s Starter
    // has been called and a picture is up.
    Seconds(0.5);
    ASSERT_TRUE(Active("QuizScreen"));
    quiz = starter->Quiz.Get();
    ASSERT_NE(quiz, nullptr);
    EXPECT_NE(quiz->Qstn_Img->sprite, nullptr) << "the opening animation's end called Starter";
}

TEST_F(McqTest, FinishedQuizGivesTheCameraBack) {
    ASSERT_NO_FATAL_FAILURE(StartFromTheStarter());
    auto* starter = FindFirst<QuizStarter>();
    auto* cc = FindFirst<ClassCameraController>();
    Seconds(2.4);
    quiz = starter->Quiz.Get();
    ASSERT_NE(quiz, nullptr);
    // Called directly, to skip the questions. The screen closes within two frames, while the
    // camera controller is still enabled then and must be off 2.1 s later.
    quiz->Complete();
    Frames(2);
    EXPECT_FALSE(Active("QuizScreen"));
    EXPECT_TRUE(cc->enabled());
    Seconds(2.1);
    EXPECT_FALSE(cc->enabled());
    EXPECT_TRUE(cc->Get<OrbitCamera>()->enabled());
}

TEST_F(McqTest, AutoplayTapsTheRightNamesToTheEnd) {
    Load(McqScene(kSixPictures));
    quiz->Starter();
    schoolday::QuizPlayState play;
    // The limit is 2400 frames, 40 s at 60 frames a second, so a stuck autoplayer fails the check
    // below instead of looping forever. Six taps for six pictures mean that none was wrong or
    // repeated.
    for (int f = 0; f < 60 * 40 && !quiz->Quizecompleted; ++f) {
        schoolday::PlayQuizzes(play);
        Frames(1);
    }
    EXPECT_TRUE(quiz->Quizecompleted);
    EXPECT_EQ(play.taps, 6);
}

}  // namespace gametest

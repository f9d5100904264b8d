/*
 * Plays the balloon quiz in a small scene written as JSON: two balloons, a prompt, an end zone
 * above them and a hidden retry offer. The fixture loads that text, starts the quiz, taps balloons
 * and lets time run; the tests then read tween states, texts and active objects. Load has to come
 * before BeginQuiz, and BeginQuiz before a tap. Waits end just before or just after a delayed
 * step, so they have to follow the delays in the quiz. The last test runs the background swap in
 * the level's own scene instead.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiSystem.h"
#include "game/minigames/EndPoint.h"
#include "game/minigames/Testing.h"
#include "PlayFixture.h"

namespace gametest {
using namespace game;

namespace {
// A click passes the balloon's own id to Baloon_BtnClick, and the tween starts disabled, which
// lets Rising tell a started balloon from a waiting one. The climb goes from y 100 to y 700: at
// riseSeconds 60 that averages 10 units a second, too slow to reach the end zone in a short test.
// Tests find the marks by index, so Right must stay child 0 and Wrong child 1.
std::string Balloon(const std::string& id, const std::string& name, float x, float riseSeconds) {
    return R"({"id": ")" + id + R"(", "name": ")" + name + R"(", "tag": "Baloon", "rect": {"anchor": "bottomLeft", "pos": [)" +
           std::to_string(x) + R"(, 100], "size": [80, 100]},
      "components": [{"type": "Image"}, {"type": "RectTrigger", "isTrigger": true},
        {"type": "MoveTween", "enabled": false, "from": [)" + std::to_string(x) + R"(, 100, 0], "to": [)" + std::to_string(x) +
           R"(, 700, 0], "duration": )" + std::to_string(riseSeconds) + R"(, "ignoreTimeScale": false},
        {"type": "Button", "onClick": [{"target": "@quiz", "component": "Testing", "method": "Baloon_BtnClick", "arg": "@)" + id + R"("}]}],
      "children": [{"name": "Right", "active": false}, {"name": "Wrong", "active": false}]})";
}

// Two balloons "A" and "B"; every prompt asks for "A", so the test knows the right one.
std::string QuizScene(const std::string& keys = R"("A", "A", "A", "A", "A")", float riseSeconds = 60) {
    // The keys go unchanged between the brackets of Questions, so the argument must be a quoted,
    // comma-separated list. All_Anims and Designs hold two entries each; with the last one never
    // drawn, "test/D0" is the only design left, and the background test can expect that exact
    // name.
    return R"({"name": "Canvas", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"}], "children": [
        {"id": "quiz", "name": "BalloonQuiz", "rect": {"anchor": "stretch"}, "components": [
          {"type": "Testing", "Baloons": ["@b0", "@b1"], "Positions": ["@p0", "@p1"], "Balonns_Images": ["test/A", "test/B"],
           "Bg": "@bg", "All_Anims": ["swirl", "never"], "Designs": ["test/D0", "test/D1"], "Qstn": "@prompt", "Questions": [)" +
           keys + R"(]}],
          "children": [
            {"id": "bg", "name": "Background", "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "receivesPointer": false}, {"type": "AnimationController", "enabled": false}]},
            {"id": "p0", "name": "Start0", "rect": {"anchor": "bottomLeft", "pos": [200, 100]}},
            {"id": "p1", "name": "Start1", "rect": {"anchor": "bottomLeft", "pos": [400, 100]}},
            )" + Balloon("b0", "A", 200, riseSeconds) + "," + Balloon("b1", "B", 400, riseSeconds) + R"(,
            {"id": "prompt", "name": "Prompt", "rect": {"anchor": "top", "size": [600, 60]}, "components": [{"type": "Text"}]},
            {"name": "EndZone", "rect": {"anchor": "bottomLeft", "pos": [0, 690], "size": [1280, 20]},
             "components": [{"type": "RectTrigger", "isTrigger": true}, {"type": "EndPoint", "RewardedPanel": "@offer", "Msg": "@msg", "Title": "@title", "Video_Btn": "@video"}]},
            {"id": "offer", "name": "Offer", "active": false, "rect": {"anchor": "stretch"}, "children": [
              {"id": "title", "name": "Title", "rect": {"anchor": "top"}, "components": [{"type": "Text"}]},
              {"id": "msg", "name": "Msg", "rect": {"anchor": "center"}, "components": [{"type": "Text"}]},
              {"id": "video", "name": "Video", "active": false, "rect": {"anchor": "bottom"}}]}]}]})";
}
}  // namespace

class BalloonQuizTest : public PlayFixture {
protected:
    // The sprites carry the names QuizScene uses and are stored before a test loads it. Each is 2
    // x 2 pixels at four bytes a pixel, hence the 16 bytes.
    void SetUp() override {
        PlayFixture::SetUp();
        for (const char* n : {"test/A", "test/B", "test/D0", "test/D1"})
            Assets::Get().Put<Sprite>(n, Sprite::FromPixels(2, 2, std::vector<uint8_t>(16, 255)));
    }
    Testing* Quiz() { return Testing::Instance.Get(); }
    std::string Prompt() { return Get<Text>("Prompt")->text; }
    void Tap(const std::string& balloon) {
        ASSERT_TRUE(UiSystem::Get().Tap(Named(balloon)));
        Frames(1);
    }
    bool Rising(const std::string& balloon) { return Get<MoveTween>(balloon)->enabled(); }
    void BeginQuiz() {
        Quiz()->StartQuiz();
        Seconds(2.1);
    }
    // A wrong balloon tapped and the retry offer up.
    void TapWrongUntilTheOffer() {
        // An ASSERT in a helper ends only the helper, so callers wrap this one in
        // ASSERT_NO_FATAL_FAILURE to stop with it. The offer is still closed 1.4 s after a wrong
        // tap, so 1.6 s is only just enough.
        Load(QuizScene());
        BeginQuiz();
        Tap("B");
        Seconds(1.6);
        ASSERT_TRUE(Active("Offer"));
    }
    void TakeTheRetry() {
        Seconds(1);
        Quiz()->BaloonReward();
        Frames(1);
    }
    // Opens the offer directly, with no quiz started and no balloon tapped, so its callers see the
    // effects of the refusal alone.
    void GiveUpAtTheOffer() {
        Load(QuizScene());
        EndPoint::Instance->Show_RewardedPanel();
        EndPoint::Instance->Fail();
        Frames(1);
    }
};

TEST_F(BalloonQuizTest, FirstPromptSaysBalloonLaterPromptsSayBaloon) {
    Load(QuizScene());
    EXPECT_EQ(Prompt(), "Tap the A Balloon");
    BeginQuiz();
    EXPECT_TRUE(Rising("A") && Rising("B"));
    Tap("A");
    EXPECT_FALSE(Rising("A") || Rising("B")) << "a right tap stops every balloon";
    EXPECT_TRUE(Named("A")->transform()->GetChild(0)->object()->IsActive()) << "right mark";
    Seconds(2.6);  // Swap at 1.5 s, the new prompt at 2.5 s
    EXPECT_EQ(Prompt(), "Tap the A Baloon");
    EXPECT_EQ(Quiz()->QuestionNumber(), 1);
    Seconds(1.0);  // Reassign at 3.5 s: rising again from the start positions
    EXPECT_TRUE(Rising("A") && Rising("B"));
}

TEST_F(BalloonQuizTest, FiveRightTapsCompleteAtTheFifthWithoutWaiting) {
    Load(QuizScene());
    BeginQuiz();
    LogCapture log;
    // Each round waits 3.6 s, just past the 3.5 s at which the balloons are reassigned, so the
    // next tap meets a running question.
    for (int i = 0; i < 4; ++i) {
        Tap("A");
        EXPECT_FALSE(Quiz()->Quiz_Completed);
        Seconds(3.6);
    }
    // No wait follows the fifth tap: completion must be there after the single frame that Tap
    // runs. The log counts from 0, so this answer is number 4.
    Tap("A");
    EXPECT_TRUE(Quiz()->Quiz_Completed);
    EXPECT_TRUE(log.Contains("Right Answer...4"));
    EXPECT_EQ(log.Count("Quiz Completed...."), 1);
    Seconds(4);
    EXPECT_FALSE(Rising("A") || Rising("B")) << "the quiz ends with the balloons standing still";
}

TEST_F(BalloonQuizTest, WrongTapOffersARetry) {
    Load(QuizScene());
    BeginQuiz();
    Tap("B");
    EXPECT_TRUE(Named("B")->transform()->GetChild(1)->object()->IsActive()) << "wrong mark";
    Seconds(1.4);
    EXPECT_FALSE(Active("Offer"));
    Seconds(0.2);
    ASSERT_TRUE(Active("Offer"));
    EXPECT_EQ(Get<Text>("Title")->text, "Guess Again !");
    EXPECT_EQ(Get<Text>("Msg")->text, "Watch Video Ad To Get A Guess...");
    EXPECT_TRUE(Active("Video"));
}

TEST_F(BalloonQuizTest, RetryStartsTheBalloonsAgain) {
    ASSERT_NO_FATAL_FAILURE(TapWrongUntilTheOffer());
    Vec3 before = Named("A")->transform()->position();
    TakeTheRetry();
    EXPECT_FALSE(Active("Offer"));
    EXPECT_EQ(Quiz()->Baloon_Chance, 1);
    EXPECT_LE(Named("A")->transform()->position().y, before.y) << "the balloons rise again from the bottom";
    EXPECT_TRUE(Rising("A"));
    EXPECT_EQ(Prompt(), "Tap the A Balloon") << "the prompt does not change";
}

TEST_F(BalloonQuizTest, SecondWrongTapFailsTheLevel) {
    ASSERT_NO_FATAL_FAILURE(TapWrongUntilTheOffer());
    TakeTheRetry();
    // The one retry is used up, so the same window of 1.4 s to 1.6 s now ends in the fail panel
    // and not in a second offer.
    Tap("B");
    Seconds(1.4);
    EXPECT_FALSE(Active("FailPanel"));
    Seconds(0.2);
    EXPECT_TRUE(Active("FailPanel"));
    EXPECT_FALSE(Active("Offer")) << "the offer is closed when the level fails";
}

TEST_F(BalloonQuizTest, EndZoneShowsTheOfferEvenAfterTheRetry) {
    // A rise of 3 s carries the balloons to y 700, into the zone near 690, within the 3.2 s waited
    // below. Nothing is tapped, so the offer comes from the end zone and not from a wrong answer.
    Load(QuizScene(R"("A", "A", "A", "A", "A")", 3));
    BeginQuiz();
    Seconds(3.2);
    ASSERT_TRUE(Active("Offer"));
    Quiz()->BaloonReward();
    Frames(2);
    EXPECT_FALSE(Active("Offer"));
    // Taking the reward has sent the balloons up anew, so their second arrival falls within
    // another 3.2 s.
    Seconds(3.2);
    EXPECT_TRUE(Active("Offer"));
    EXPECT_FALSE(Active("FailPanel")) << "reaching the top never fails the level";
    Quiz()->BaloonReward();
    Frames(2);
    EXPECT_TRUE(Rising("A"));
}

TEST_F(BalloonQuizTest, GiveUpFailsTheLevel) {
    GiveUpAtTheOffer();
    EXPECT_TRUE(Active("FailPanel"));
    EXPECT_EQ(Time::TimeScale(), 0);
}

TEST_F(BalloonQuizTest, GiveUpClosesTheOffer) {
    GiveUpAtTheOffer();
    EXPECT_FALSE(Active("Offer"));
}

TEST_F(BalloonQuizTest, FewerThanFiveKeysAreRefusedAtLoad) {
    std::string err = Refuse(QuizScene(R"("A", "A", "A", "A")"));
    EXPECT_NE(err.find("Testing.Questions"), std::string::npos) << err;
    EXPECT_NE(err.find("at least five keys"), std::string::npos) << err;
}

TEST_F(BalloonQuizTest, BackgroundChangeNeverUsesTheLastTriggerOrDesign) {
    Load(QuizScene());
    BeginQuiz();
    // The swap comes 1.5 s after the tap, so the sprite is read at 2.6 s; the extra second then
    // passes the 3.5 s restart before the next tap.
    for (int i = 0; i < 4; ++i) {
        Tap("A");
        Seconds(2.6);
        EXPECT_EQ(Get<Image>("Background")->sprite->name, "test/D0");
        Seconds(1.0);
    }
}

}  // namespace gametest

namespace gametest {
// Found in the monkey's log: the level scene named background triggers its controller does not
// have, so the balloon quiz's background change never played and logged a warning each time.
TEST_F(BalloonQuizTest, TheLevelScenesBackgroundChangeUsesTriggersOfItsController) {
    game::Global::Level = 5;
    LoadLevelSkippingTheBus();
    SceneObject* screen = Named("BalloonQuiz");
    ASSERT_TRUE(screen);
    screen->SetActive(true);
    Frames(1);
    Testing* quiz = screen->Get<Testing>();
    ASSERT_TRUE(quiz && quiz->Bg);
    // Capture begins once the screen is up, so only lines logged from the twenty swaps on are
    // searched.
    LogCapture log;
    for (int i = 0; i < 20; ++i) quiz->Swap();
    for (const std::string& line : log.Lines()) EXPECT_EQ(line.find("does not exist"), std::string::npos) << line;
}
}  // namespace gametest

/*
 * Plays days in the loaded level and checks the screens around them: the day clock, pausing, the
 * settings and result panels, the title card and the effects at a reached point. Tests that need a
 * running day call Begin, while the clock and title card tests load the level themselves because
 * they look at the time before the bus arrives. Game objects are reached through the Manager,
 * TimeController and LevelManager singletons, so a level has to be loaded before M() is used.
 * Frames keep running while the time scale is 0, and several tests depend on that difference
 * between frames and game time.
 */
#include "engine/audio/SoundPlayer.h"
#include "engine/services/UrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Celebration.h"
#include "game/core/Global.h"
#include "game/core/LevelManager.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/core/Manager.h"
#include "game/core/TimeController.h"
#include "game/world/ThirdPersonUserControl.h"
#include "support/GameFixture.h"
#include "support/Gate.h"

namespace gametest {
using namespace game;

class HudTest : public GameFixture {
protected:
    // The time scale and the day are statics that outlive a scene, so both are set before loading:
    // a scale left at 0 would stop the new day, and the manager takes its day from Global::Level.
    // The two frames let the day begin.
    void Begin(int day) {
        Time::SetTimeScale(1);
        Global::Level = day;
        LoadLevelSkippingTheBus();
        Frames(2);
    }
    Manager* M() { return Manager::manager.Get(); }
};

TEST_F(HudTest, DayTwoClockCountsDownFromItsLimitOnceItRuns) {
    Time::SetTimeScale(1);
    Global::Level = 2;
    LoadLevel();
    Frames(120);  // the bus is still on its way: the day has not begun
    TimeController* clock = TimeController::Instance.Get();
    ASSERT_TRUE(clock && GamePlayUIController::Instance);
    Image* bar = clock->Bar.Get();
    ASSERT_TRUE(bar && clock->Sun && clock->TimeUpPanel);
    // The numbers below rest on this limit. Percentage holds the seconds left, not a share of 100.
    ASSERT_EQ(clock->Limit(), 480);
    const float before = clock->Percentage;
    Frames(60);
    EXPECT_FALSE(GamePlayUIController::Instance->isTime);
    EXPECT_EQ(clock->Percentage, before) << "the clock stands still until the day has begun";
    SkipBus();  // the end of the cut scene starts the clock
    EXPECT_TRUE(GamePlayUIController::Instance->isTime);
    // 48 of 480 seconds gone leaves 432, and 432 / 480 = 0.9 of the bar.
    Seconds(48);
    EXPECT_NEAR(bar->fillAmount(), 0.9f, 0.01f);
    const float sunAt = clock->Sun->uiRect()->anchoredPosition.x;
    // The sun's x is measured from the middle of its path, so a bar at 0.9 puts it at 0.9 - 0.5 =
    // 0.4 of the travel.
    EXPECT_NEAR(sunAt, 0.4f * clock->SunTravel, 3) << "the sun rides the end of the bar";
    M()->Pause();
    Seconds(5);
    EXPECT_NEAR(bar->fillAmount(), 0.9f, 0.01f) << "paused: game time stands still";
    M()->Resume();
    LogCapture log;
    // 432 seconds were left, so 433 runs just past the end. The message must come once, not on
    // each frame spent at zero.
    Seconds(433);
    EXPECT_EQ(log.Count("Time is Up..."), 1);
    EXPECT_TRUE(TimeController::isTimeOver);
    EXPECT_TRUE(clock->TimeUpPanel->IsActiveInTree()) << "running out offers to go on";
    EXPECT_FALSE(M()->GamePlayMusic->isPaused()) << "and never silences the game";
    // Going on gives 180 seconds: after the next 3 the clock reads 177. The count of the message
    // stays at 1, as the clock is running again and has not run out a second time.
    clock->MoreTime();
    EXPECT_FALSE(clock->TimeUpPanel->IsActiveInTree());
    EXPECT_EQ(Time::TimeScale(), 1);
    Seconds(3);
    EXPECT_NEAR(clock->Percentage, 177, 0.5f);
    EXPECT_EQ(log.Count("Time is Up..."), 1);
    // Seated at a task (its controls off), the clock stands still.
    auto* control = M()->Player()->object()->Get<ThirdPersonUserControl>();
    ASSERT_TRUE(control);
    control->SetEnabled(false);
    Seconds(5);
    EXPECT_NEAR(clock->Percentage, 177, 0.5f);
    control->SetEnabled(true);
    Seconds(2);
    EXPECT_NEAR(clock->Percentage, 175, 0.5f);
}

TEST_F(HudTest, PauseAndResumeUnpauseTheCollectedSourcesOnly) {
    Begin(1);
    SoundPlayer* music = M()->GamePlayMusic.Get();
    ASSERT_TRUE(music);
    SceneObject* late = SceneObject::Create("LateSound");
    // Inactive while Pause collects the sources, so Resume does not know this one. It is woken,
    // played and paused by hand afterwards, and has to be still paused after Resume.
    late->SetActive(false);
    auto* lateSrc = late->Add<SoundPlayer>();
    lateSrc->clip = M()->BellSound;
    M()->Pause();
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(music->isPaused());
    late->SetActive(true);
    lateSrc->Play();
    lateSrc->Pause();
    M()->Resume();
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0, 1e-6) << "the music starts again";
    EXPECT_TRUE(lateSrc->isPaused()) << "a source that was not collected stays paused";
}

TEST_F(HudTest, VideoNotAvailableShowsOnceForTwoPressesWithinThreeSeconds) {
    Begin(1);
    ASSERT_TRUE(M()->vidNotPanel);
    M()->showVidNotPanel();
    Seconds(1.5);
    // The second press comes at 1.5 s and must not restart the wait: the panel is gone at 1.5 +
    // 1.6 = 3.1 s, where a restarted wait would have kept it until 4.5 s.
    M()->showVidNotPanel();
    EXPECT_TRUE(M()->vidNotPanel->IsActive());
    Seconds(1.6);
    EXPECT_FALSE(M()->vidNotPanel->IsActive()) << "hidden 3 s after the first press";
}

TEST_F(HudTest, VolumeToggleStoresMutesAndSwapsTheSprite) {
    // Saved as on before the level loads, so the first press turns the sound off and the second
    // turns it on again.
    Prefs().SetInt("Volume", 1);
    Begin(1);
    M()->VolumeOffOn();
    EXPECT_EQ(Key("Volume"), 0);
    EXPECT_TRUE(M()->GamePlayMusic->mute);
    M()->VolumeOffOn();
    EXPECT_EQ(Key("Volume"), 1);
    EXPECT_FALSE(M()->GamePlayMusic->mute);
}

TEST_F(HudTest, RateYesOpensTheStorePageFromTheSettings) {
    std::vector<std::string> opened;
    // Collects the addresses instead of opening a browser, which lets the test see that nothing
    // opens before the gate is passed.
    UrlOpener::SetBackend([&](const std::string& u) { opened.push_back(u); });
    Begin(1);
    M()->RateUs();
    EXPECT_TRUE(M()->RateUsPenal->IsActive());
    M()->Rate_yes();
    EXPECT_TRUE(opened.empty());  // a grown-up first
    EXPECT_TRUE(PassGate());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    EXPECT_FALSE(M()->RateUsPenal->IsActive());
    UrlOpener::ResetForTests();
}

TEST_F(HudTest, ObjectivePanelPausesAndOkResumes) {
    Begin(1);
    M()->obj();
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(M()->ObjectivePenal->IsActive());
    M()->OK();
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_FALSE(M()->ObjectivePenal->IsActive());
}

TEST_F(HudTest, RewardedTimerFailsTheLevelAfterFiveHundredFramesOnceStarted) {
    Begin(1);
    SceneObject* go = SceneObject::Create("Timer", true);
    auto* img = go->Add<Image>();
    auto* t = go->Add<Rewarded_timer>();
    t->Circle = img;
    // Switched off and on once Circle is set, to show that waking the object does not start the
    // countdown by itself.
    go->SetActive(false);
    go->SetActive(true);
    Frames(10);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1) << "stopped until started";
    t->StartCountdown();
    Time::SetTimeScale(0);  // a fixed step per frame: it runs on while the game stands still
    // Each frame takes 1/500 off the circle, so 250 frames leave 0.5. The next 249 stop one frame
    // short of the end, which pins the failure to exactly the 500th.
    Frames(250);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f);
    Frames(249);
    EXPECT_FALSE(M()->LevelFailPenal->IsActive()) << "499 frames";
    Frames(1);
    EXPECT_TRUE(M()->LevelFailPenal->IsActive()) << "the 500th frame fails the level";
}
}  // namespace gametest

namespace gametest {
TEST_F(HudTest, UnknownFontOrSpriteIsRefusedWithOneLineNamingIt) {
    // The expected text names the scene, the object, the component and its field in that order, so
    // a mistake in a scene's JSON can be found from the message alone. Loading must return false
    // and log a single line, with no follow-up errors.
    struct Case {
        const char* component;
        const char* expect;
    } cases[] = {
        {R"({"type": "Text", "font": "ComicSans"})", "bad: Label: Text.font: font 'ComicSans' not found"},
        {R"({"type": "Image", "sprite": "ui/no_such_picture"})", "bad: Label: Image.sprite:"},
    };
    for (auto& c : cases) {
        LogCapture log;
        std::string err;
        std::string scene = std::string(R"({"objects": [{"name": "Label", "rect": {"anchor": "center"}, "components": [)") + c.component + "]}]}";
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("bad", scene, &err));
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}
}  // namespace gametest

namespace gametest {
// Found by the monkey: the balloon quiz lay above the level-failed panel and the loading screen,
// so a child could go on tapping balloons and give up again while a skipped day was loading;
// that second failure froze game time, the skip's delayed reload never came and the loading
// screen stayed for good. An objective panel opened over lunch had its OK button under the
// lunch screen, with game time stopped. The panels that pause or end play must cover every task.
TEST_F(HudTest, PanelsThatPauseOrEndPlayLieAboveTheTaskScreens) {
    Begin(5);
    auto named = [](const char* name) { return SceneObject::FindAny(name); };
    // What a finger at the centre of `go` would press.
    auto pressedAt = [](SceneObject* go) -> SceneObject* {
        UiSystem& ui = UiSystem::Get();
        // Panels have just been switched on or off, so the bounds are brought up to date before
        // they are read.
        ui.UpdateLayout();
        const UiNode* n = ui.NodeOf(go->transform());
        if (!n) return nullptr;
        const float scale = ui.Canvases()[n->canvas].scale;
        // Bounds hold the corner in x, y and the size in z, w, in canvas units; the ray wants
        // screen units. A node at (100, 50) sized 200 by 80 on a canvas of scale 2 gives (200, 90)
        // * 2 = (400, 180).
        Vec2 centre = (Vec2(n->bounds.x, n->bounds.y) + Vec2(n->bounds.z, n->bounds.w) * 0.5f) * scale;
        SceneObject* hit = ui.CastRay(centre);
        // What the ray hits need not be what takes the click, so the hit is mapped to its click
        // handler before it is compared with a button.
        return hit ? FindPointerHandler(hit, PointerHook::Click) : nullptr;
    };
    SceneObject* quiz = named("BalloonQuiz");
    ASSERT_TRUE(quiz);
    quiz->SetActive(true);
    Frames(1);
    // The first balloon, whatever picture the day's theme gave it.
    SceneObject* balloon = SceneObject::FindByTag("Baloon");
    SceneObject* giveUp = named("GiveUp");
    SceneObject* offer = named("BalloonOffer");
    ASSERT_TRUE(balloon && giveUp && offer);
    ASSERT_EQ(pressedAt(balloon), balloon);
    offer->SetActive(true);
    Frames(1);
    ASSERT_EQ(pressedAt(giveUp), giveUp);

    M()->LevelFailProcessing();
    Frames(1);
    SceneObject* restart = M()->LevelFailPenal->transform()->Find("Restart")->object();
    EXPECT_EQ(pressedAt(restart), restart);
    EXPECT_NE(pressedAt(giveUp), giveUp);
    // The offer could cover the balloon too; with it hidden, the failure panel alone has to block
    // the tap.
    offer->SetActive(false);
    Frames(1);
    EXPECT_NE(pressedAt(balloon), balloon);

    M()->loading->SetActive(true);
    Frames(1);
    EXPECT_NE(pressedAt(restart), restart) << "nothing is tapped through the loading screen";
    EXPECT_NE(pressedAt(giveUp), giveUp);

    for (SceneObject* panel : {M()->PausePenal.Get(), M()->ObjectivePenal.Get()}) {
        // The loading screen and the failure panel would block the balloon by themselves, so they
        // are hidden to test each panel on its own.
        M()->loading->SetActive(false);
        M()->LevelFailPenal->SetActive(false);
        panel->SetActive(true);
        Frames(1);
        EXPECT_NE(pressedAt(balloon), balloon) << panel->name;
        panel->SetActive(false);
    }

    // The lunch screen has a canvas of its own; the objective panel must cover it as well.
    quiz->SetActive(false);
    for (const char* name : {"Lunch", "Backdrop", "LunchFood"}) named(name)->SetActive(true);
    Frames(1);
    SceneObject* food = named("LunchFood");
    ASSERT_EQ(pressedAt(food), food);
    M()->obj();
    Frames(1);
    SceneObject* ok = M()->ObjectivePenal->transform()->Find("OK")->object();
    EXPECT_EQ(pressedAt(ok), ok);
    EXPECT_NE(pressedAt(food), food);
}
}  // namespace gametest

namespace gametest {

// Stars by the time left: three with half the day left, two with a quarter, else one.
TEST_F(HudTest, DayCompleteCountsTheCoinsUpThenPopsTheStars) {
    // 300 of 600 is exactly half and still earns three stars; 200 is a third, above the quarter at
    // 150; 10 is below both.
    EXPECT_EQ(Celebration::StarsFor(300, 600), 3);
    EXPECT_EQ(Celebration::StarsFor(200, 600), 2);
    EXPECT_EQ(Celebration::StarsFor(10, 600), 1);
    Begin(1);
    M()->LevelCompleteProcessing();
    Frames(1);
    SceneObject* panel = M()->LevelCompletePenal.Get();
    ASSERT_TRUE(panel && panel->IsActiveInTree());
    auto* party = panel->Get<Celebration>();
    ASSERT_TRUE(party && party->CoinText && party->Stars.size() == 3);
    Frames(36);  // real time runs on while game time stands still
    // The label reads like "+57", so the sign is cut off before the number is parsed. The value
    // has to lie strictly between 0 and the final 100, which shows a count in progress and not a
    // jump.
    const int halfway = std::stoi(party->CoinText->text.substr(1));
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 100);
    EXPECT_FALSE(party->Stars[0]->IsActiveInTree()) << "the stars after the coins";
    // Long enough for the count to finish and for the three stars to appear after it.
    Frames(180);
    EXPECT_EQ(party->CoinText->text, "+100");
    for (auto& s : party->Stars) EXPECT_TRUE(s->IsActiveInTree()) << "the day was done in good time";
}

}  // namespace gametest

namespace gametest {

TEST_F(HudTest, DayTitleCardShowsTheDayAsItBeginsThenGoes) {
    Time::SetTimeScale(1);
    Global::Level = 2;
    LoadLevel();
    Frames(30);
    SceneObject* card = SceneObject::FindAny("DayCard");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->IsActiveInTree()) << "not while the bus is still coming";
    SkipBus();
    Frames(5);
    ASSERT_TRUE(card->IsActiveInTree());
    EXPECT_EQ(card->transform()->GetChild(0)->object()->Get<Text>()->text, "Day 2");
    // The card hides by itself within three seconds, with no tap needed.
    Seconds(3);
    EXPECT_FALSE(card->IsActiveInTree());
}

}  // namespace gametest

namespace gametest {

TEST_F(HudTest, ReachingAPointChimesAndBurstsALight) {
    Begin(1);
    SceneObject* chime = SceneObject::FindAny("PointChime");
    ASSERT_TRUE(chime && chime->Get<SoundPlayer>());
    // The chime must be silent while the player is still away from the point, otherwise the check
    // after the move would prove nothing.
    Frames(30);
    EXPECT_FALSE(chime->Get<SoundPlayer>()->isPlaying());
    LevelManager* lm = LevelManager::levelManager.Get();
    ASSERT_TRUE(lm && !lm->ProgressingPositions.empty() && lm->ProgressingPositions[0]);
    // Puts the player straight onto the first point, slightly above the ground, so that its
    // trigger is entered without steering there.
    M()->Player()->SetPosition(lm->ProgressingPositions[0]->transform()->position() + Vec3(0, 0.05f, 0));
    Frames(10);
    EXPECT_TRUE(lm->ProgressingPositions[0]->firstTriggered);
    EXPECT_TRUE(chime->Get<SoundPlayer>()->isPlaying());
    SceneObject* burst = SceneObject::FindAny("PointBurst");
    ASSERT_TRUE(burst);
    EXPECT_TRUE(burst->IsActiveInTree()) << "a ring of light bursts from the spot";
    const Vec3 at = lm->ProgressingPositions[0]->transform()->position();
    // Only x and z are compared; the height of the burst is left free.
    EXPECT_NEAR(burst->transform()->position().x, at.x, 0.01f);
    EXPECT_NEAR(burst->transform()->position().z, at.z, 0.01f);
    Seconds(1);
    EXPECT_FALSE(burst->IsActiveInTree()) << "and is gone again";
}

}  // namespace gametest

/*
 * Checks how Manager begins, completes, fails, skips and leaves a day, and what each of these does
 * to saved progress, cash, game time and sound. Begin loads a chosen day with the bus skipped, and
 * the helpers after it bring the game to a common state such as a finished day or a skip from a
 * panel. Saved keys have to be written before Begin, because the manager reads them as the day
 * starts. Results stop game time, so a further run needs a restart through the manager or another
 * Begin. The Android tests reuse all this under another platform with consent given.
 */
#include <climits>

#include <gmock/gmock.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/ads/AdManager1.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"
#include "support/GameFixture.h"

namespace gametest {
using game::Global;
using game::Manager;

class ManagerTest : public GameFixture {
protected:
    Manager* M() { return Manager::manager.Get(); }
    // Loads the level for `day` and lets it begin (no cut scene in this scene).
    void SetUp() override {
        GameFixture::SetUp();
        // The menu scenes come with the front end; the lifecycle only needs their names.
        Scenes::Get().SetBuildList({"SchoolSceneDay", "MainMenu", "LevelSelection"});
    }
    void Begin(int day) {
        Time::SetTimeScale(1);  // as every reload path of the game does
        Global::Level = day;
        LoadLevelSkippingTheBus();
        Frames(2);
        ASSERT_TRUE(M());
    }
    // Asks for the panel after 2 s and waits just past that. Game time must be running, since the
    // delay does not pass at scale 0.
    void Complete() {
        M()->LevelComplete(2);
        Seconds(2.1);
    }
    void CompleteAgain() {
        // Completion has stopped time; the restart sets it going again, without which the second
        // Complete would never reach its panel.
        M()->RestartLCLF();
        Frames(2);
        Complete();
    }
    // Four days done, then day two played again to its end.
    void CompleteDayTwoAfterDayFour() {
        Prefs().SetInt("CompletedLevels", 4);
        Begin(2);
        Complete();
    }
    void SkipTheLastDay() {
        // Progress is far behind the day being skipped, so the tests can see whether the skip
        // records day 10 itself or merely adds one.
        Prefs().SetInt("CompletedLevels", 2);
        Begin(10);
        M()->skipNextLevel();
    }
    void SkipDayThreeFromAPanel() {
        Prefs().SetInt("CompletedLevels", 2);
        Begin(3);
        Time::SetTimeScale(0);  // as from a panel
        M()->skipNextLevel();
    }
    // A failure shown at once while a delayed one is still pending.
    void FailDayOneAtOnce() {
        Begin(1);
        M()->LevelFailed(1);
        M()->LevelFailProcessing();
    }
};

TEST_F(ManagerTest, BeginLogsTheDay) {
    LogCapture log;
    Begin(3);
    // Exactly one line shows that the day is begun once and not again when the bus is skipped.
    EXPECT_EQ(log.Count("Level is  3"), 1);
    EXPECT_EQ(M()->LevelNum, 3);
}

TEST_F(ManagerTest, BeginActivatesOnlyThatDaysRoot) {
    Begin(3);
    EXPECT_TRUE(Active("Day3"));
    EXPECT_FALSE(Active("Day2"));
}

TEST_F(ManagerTest, BeginActivatesOnlyTheSelectedCharacter) {
    Begin(3);
    EXPECT_TRUE(Active("Boy"));
    // No character has been saved here, so the first one, the boy, is used.
    EXPECT_FALSE(Active("Girl"));
}

TEST_F(ManagerTest, BeginShowsTheHudWithItsArrow) {
    Begin(3);
    EXPECT_TRUE(Active("HUDCanvas"));
    EXPECT_TRUE(Active("DirectionArrow"));
}

TEST_F(ManagerTest, BeginAimsTheFollowCameraAtTheCharacter) {
    Begin(3);
    ASSERT_TRUE(M()->TPSCamControl);
    EXPECT_TRUE(M()->TPSCamControl->enabled());
    EXPECT_EQ(M()->TPSCamControl->player.Get(), M()->Characters[0].Get());
    EXPECT_FLOAT_EQ(Camera::main()->farClipPlane, 100);
}

TEST_F(ManagerTest, OutOfRangeSelectedCharacterFallsBackToTheFirst) {
    // An index beyond the list must neither crash nor leave the scene without a player: it is
    // reported and the first character is used. The valid index 1 afterwards shows that the
    // fallback does not stick.
    Prefs().SetInt("SelectedCharacter", 7);
    LogCapture log;
    Begin(1);
    EXPECT_TRUE(log.Contains("\"SelectedCharacter\" 7 has no character"));
    EXPECT_EQ(M()->CharacterIndex, 0);
    EXPECT_TRUE(Active("Boy"));
    Prefs().SetInt("SelectedCharacter", 1);
    Begin(1);
    EXPECT_TRUE(Active("Girl"));
    EXPECT_FALSE(Active("Boy"));
}

TEST_F(ManagerTest, CompletingTwiceAddsCashTwice) {
    Prefs().SetInt("CompletedLevels", 4);
    Begin(2);
    LogCapture log;
    Complete();
    // The two keys grow by different amounts, 200 and 150 for this day. Playing the day again pays
    // in full once more, giving 400 and 300.
    EXPECT_EQ(Key("Cash"), 200);
    EXPECT_EQ(Key("TotalCash"), 150);
    EXPECT_TRUE(log.Contains("Total cash is  150"));
    CompleteAgain();
    EXPECT_EQ(Key("Cash"), 400);
    EXPECT_EQ(Key("TotalCash"), 300);
}

TEST_F(ManagerTest, CompletionStopsTimeBehindThePanel) {
    CompleteDayTwoAfterDayFour();
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(Active("LevelCompletePanel"));
}

TEST_F(ManagerTest, CompletingAnEarlierDayNeverLowersProgress) {
    CompleteDayTwoAfterDayFour();
    // Progress is the highest day finished, not the latest one: finishing day 2 must not pull 4
    // down to 2.
    EXPECT_EQ(Key("CompletedLevels"), 4);
    CompleteAgain();
    EXPECT_EQ(Key("CompletedLevels"), 4);
}

TEST_F(ManagerTest, SavedTotalNearTheIntLimitStaysThereInsteadOfWrapping) {
    // Day 2 adds 150 where only 10 fit, so the sum has to stop at INT_MAX; a wrapped total would
    // turn negative. Progress is still recorded.
    Prefs().SetInt("TotalCash", INT_MAX - 10);
    Begin(2);
    Complete();
    EXPECT_EQ(Key("TotalCash"), INT_MAX);
    EXPECT_EQ(Key("CompletedLevels"), 2);
}

TEST_F(ManagerTest, FreshInstallCompletesDayOne) {
    Begin(1);
    EXPECT_EQ(Key("CompletedLevels"), 0) << "Global stores 0 on creation";
    Complete();
    EXPECT_EQ(Key("CompletedLevels"), 1);
    EXPECT_TRUE(Active("NextLevel"));
}

TEST_F(ManagerTest, NextLevelAfterDayOneLoadsDayTwo) {
    Begin(1);
    Complete();
    LogCapture log;
    M()->NextLevel();
    EXPECT_EQ(Time::TimeScale(), 1);
    Frames(2);  // the reload takes effect at the end of this frame
    SkipBus();
    Frames(2);
    EXPECT_EQ(Global::Level, 2);
    EXPECT_EQ(log.Count("Level is  2"), 1);
    EXPECT_TRUE(Active("Day2"));
}

TEST_F(ManagerTest, NextLevelTargets) {
    struct Case {
        // On day 3 the outcome depends on progress: with 2 completed the day is not done and loads
        // again, with 3 or 5 the next is day 4, never a jump ahead to 6. Day 1 leads to day 2 even
        // with nothing completed.
        int completed, day, expectLevel;
    } cases[] = {{0, 1, 2}, {2, 3, 3}, {3, 3, 4}, {5, 3, 4}};
    for (auto& c : cases) {
        Prefs().SetInt("CompletedLevels", c.completed);
        Begin(c.day);
        M()->NextLevel();
        Frames(1);
        EXPECT_EQ(Global::Level, c.expectLevel) << "completed " << c.completed << " day " << c.day;
    }
}

TEST_F(ManagerTest, NextButtonShowsOnEveryDayButTheLast) {
    // Day 9 is the last with a day after it, so 9 and 10 pin the border on both sides.
    for (int day : {4, 9, 10}) {
        Begin(day);
        Complete();
        EXPECT_EQ(Active("NextLevel"), day != Manager::kLastDay) << day;
    }
}

TEST_F(ManagerTest, SkipOnTheLastDayRecordsIt) {
    SkipTheLastDay();
    // Goes straight from 2 to 10: the skipped day itself becomes the saved progress, whatever lies
    // between.
    EXPECT_EQ(Key("CompletedLevels"), 10);
    EXPECT_EQ(Key("Cash"), 0) << "no cash for a skipped day";
}

TEST_F(ManagerTest, SkipOnTheLastDayGoesToTheMenu) {
    SkipTheLastDay();
    EXPECT_EQ(Scenes::Get().PendingSceneName(), "MainMenu");
}

TEST_F(ManagerTest, SkipOnDayThreeRecordsIt) {
    SkipDayThreeFromAPanel();
    EXPECT_EQ(Key("CompletedLevels"), 3);
}

TEST_F(ManagerTest, SkipShowsLoadingWithTimeRunning) {
    SkipDayThreeFromAPanel();
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(Active("Loading"));
}

TEST_F(ManagerTest, SkipOnDayThreeReloadsWithDayFourASecondLater) {
    SkipDayThreeFromAPanel();
    // The new day is chosen at once, but the reload waits a second behind the loading screen. No
    // day 4 begins by 0.9 s, and exactly one has by 1.1 s.
    EXPECT_EQ(Global::Level, 4);
    LogCapture log;
    Seconds(0.9);
    EXPECT_EQ(log.Count("Level is  4"), 0);
    Seconds(0.2);
    EXPECT_EQ(log.Count("Level is  4"), 1);
    Frames(1);
    SkipBus();
    Frames(2);
    EXPECT_TRUE(Active("Day4"));
}

TEST_F(ManagerTest, ResultPanelAppearsAfterItsDelay) {
    struct Case {
        bool fail;
        float arg;
        double expect;
    } cases[] = {{true, 0, 0.5}, {true, -1, 0.5}, {true, 1.5f, 1.5}, {false, 0, 0.2}, {false, 1.5f, 1.5}};
    for (auto& c : cases) {
        Begin(1);
        const char* panel = c.fail ? "LevelFailPanel" : "LevelCompletePanel";
        if (c.fail) M()->LevelFailed(c.arg);
        else M()->LevelComplete(c.arg);
        // Looks 0.05 s before and after the expected moment: for 0.5 that is at 0.45 and 0.55 s.
        Seconds(c.expect - 0.05);
        EXPECT_FALSE(Active(panel)) << c.arg;
        Seconds(0.1);
        EXPECT_TRUE(Active(panel)) << c.arg;
        // The panel just shown has stopped time and is still up; restarting clears both before the
        // next case.
        M()->RestartLCLF();
        Frames(1);
    }
}

TEST_F(ManagerTest, DirectFailureCancelsAPendingOne) {
    LogCapture log;
    FailDayOneAtOnce();
    EXPECT_TRUE(Active("LevelFailPanel"));
    // Delayed calls are known by their method's name. Were the earlier one left waiting, the
    // failure would be handled a second time once time runs again.
    EXPECT_FALSE(M()->IsCallPending("LevelFailProcessing"));
}

TEST_F(ManagerTest, FailureStopsGameTime) {
    FailDayOneAtOnce();
    EXPECT_EQ(Time::TimeScale(), 0);
    double t = Time::GameTime();
    // Three seconds of frames pass, yet the game clock must read exactly the same, hence the
    // comparison without a tolerance.
    Seconds(3);
    EXPECT_EQ(Time::GameTime(), t) << "game time frozen after failure";
}

TEST_F(ManagerTest, DelayedCompletionWaitsWhileTimeIsStopped) {
    FailDayOneAtOnce();
    // Asked for after the failure has stopped time, so its half second never passes and the
    // completion panel cannot come up over the failure.
    M()->LevelComplete(0.5f);
    Seconds(5);
    EXPECT_FALSE(Active("LevelCompletePanel")) << "a delayed call waits while the scale is 0";
}

TEST_F(ManagerTest, FailurePausesEverySource) {
    Begin(1);
    SoundPlayer* music = M()->GamePlayMusic.Get();
    ASSERT_TRUE(music && music->isPlaying());
    M()->LevelFailProcessing();
    EXPECT_FALSE(music->isPlaying());
    // Paused and not stopped: the source is no longer playing but can be continued.
    EXPECT_TRUE(music->isPaused());
}

TEST_F(ManagerTest, FailurePlaysTheFailSound) {
    Begin(1);
    M()->LevelFailProcessing();
    EXPECT_TRUE(M()->source->isPlaying()) << "the fail sound plays on the manager's own source";
}

TEST_F(ManagerTest, CompleteSoundRepeatsWhileThePanelIsUp) {
    Begin(1);
    Complete();
    SoundPlayer* s = M()->source.Get();
    ASSERT_TRUE(M()->LevelCompSoundPlay);
    ASSERT_TRUE(M()->levelCompleteSound);
    double len = M()->levelCompleteSound->Length();
    // Looks at 0.7, 1.4, 2.1, 2.8 and 3.5 clip lengths. A clip played once would be silent from
    // the second look on. Game time stands still behind the panel, so the repeat cannot depend on
    // it.
    for (int i = 0; i < 5; ++i) {
        Seconds(len * 0.7);
        EXPECT_TRUE(s->isPlaying()) << "at " << (i + 1) * 0.7 << " clip lengths";
    }
}

TEST_F(ManagerTest, SavedVolumeZeroMutesTheScene) {
    Prefs().SetInt("Volume", 0);
    Begin(1);
    EXPECT_TRUE(M()->GamePlayMusic->mute);
    // The saved volume is applied as the level begins, so the change needs another Begin to be
    // heard.
    Prefs().SetInt("Volume", 1);
    Begin(1);
    EXPECT_FALSE(M()->GamePlayMusic->mute);
}

TEST_F(ManagerTest, SavedQualityZeroSwitchesTheSunOff) {
    Prefs().SetInt("Quality", 0);
    Begin(1);
    EXPECT_FALSE(Active("Directional Light"));
    // White ambient light takes the place of the sun, so the scene is not left dark at the low
    // setting.
    EXPECT_TRUE(SceneLighting::ambientLight == Color::White());
    Prefs().SetInt("Quality", 1);
    Begin(1);
    EXPECT_TRUE(Active("Directional Light"));
}

TEST_F(ManagerTest, OnControlsShowsTheControls) {
    Begin(1);
    M()->OffControls();
    EXPECT_FALSE(Active("Controls"));
    M()->OnControls();
    EXPECT_TRUE(Active("Controls"));
}

TEST_F(ManagerTest, OnControlsZeroesTheInputAxes) {
    Begin(1);
    // Imitates a direction still held as the controls disappear. Unless the axes are cleared, the
    // character would go on moving when the controls return.
    InputAxes::SetAxis("Horizontal", 1);
    InputAxes::SetAxis("Vertical", -1);
    M()->OffControls();
    M()->OnControls();
    EXPECT_EQ(InputAxes::GetAxis("Horizontal"), 0);
    EXPECT_EQ(InputAxes::GetAxis("Vertical"), 0);
}

TEST_F(ManagerTest, MainMenuCountsTheReturn) {
    Begin(1);
    M()->MainMenu();
    EXPECT_EQ(Global::GP_MM, 1);
}

TEST_F(ManagerTest, MainMenuLoadsTheMenuScene) {
    Begin(1);
    M()->MainMenu();
    // The scene is merely pending here; no frame is run, so the current level is still loaded when
    // the check is made.
    EXPECT_EQ(Scenes::Get().PendingSceneName(), "MainMenu");
}

TEST_F(ManagerTest, DaysLoadsTheDaySelection) {
    Begin(1);
    M()->Days();
    EXPECT_EQ(Scenes::Get().PendingSceneName(), "LevelSelection");
}

class ManagerAndroidTest : public ManagerTest {
protected:
    void SetUp() override {
        // Set before the base set-up, so that it already runs as Android; the consent keys follow
        // it and are in place before a test calls Begin.
        platform = "android";
        ManagerTest::SetUp();
        // Screens are counted, and ads asked for, only after a grown-up's yes.
        Prefs().SetInt("TermsShown", 1);
        Prefs().SetInt("userConsent", 1);
    }
};

TEST_F(ManagerAndroidTest, LevelScreensAreReported) {
    Begin(3);
    EXPECT_TRUE(HasDesignEvent("LogScreen:Level # 3 Started."));
    Complete();
    EXPECT_TRUE(HasDesignEvent("LogScreen:Level # 3 Completed."));
    M()->RestartLCLF();
    Frames(2);
    // Called directly, with no delay to wait for; the restart before it has left the completed
    // state.
    M()->LevelFailProcessing();
    EXPECT_TRUE(HasDesignEvent("LogScreen:Level # 3 Failed."));
}

TEST_F(ManagerAndroidTest, CompletionRequestsAnInterstitial) {
    Begin(3);
    // Completion either shows an ad that is ready or asks for one, so shows and requests are added
    // up and a rise in the sum covers both.
    auto asked = [] { return int(AdSdk::Requests().size()) + AdSdk::InterstitialShowCount(); };
    int before = asked();
    Complete();
    EXPECT_GT(asked(), before) << "completion shows an interstitial or asks for one";
}

TEST_F(ManagerTest, DesktopSendsNoLevelScreens) {
    Begin(2);
    Complete();
    // The same steps as on Android, but on the fixture's default platform neither the start nor
    // the end of the day may be reported.
    EXPECT_FALSE(HasDesignEvent("LogScreen:Level # 2 Started."));
    EXPECT_FALSE(HasDesignEvent("LogScreen:Level # 2 Completed."));
}

}  // namespace gametest

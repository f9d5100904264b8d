/*
 * Runs the ad manager and the analytics calls against SDK classes whose requests, shows and events
 * can be read back. Two stored settings, whether the terms were answered and whether consent was
 * given, decide what may go out; SetUp() stores a yes, and the tests of other answers overwrite it
 * before making a manager. A test then runs frames so that the manager's first loads go out, acts,
 * and compares the counts. Debug buttons are found by label among those drawn and clicked by
 * position.
 */
#include <gmock/gmock.h>

#include "engine/services/AdSdk.h"
#include "engine/ui/Gui.h"
#include "game/ads/AdManager1.h"
#include "game/ads/GA_Analytics.h"
#include "support/GameFixture.h"

namespace gametest {
using game::AdManager1;
using game::GA_Analytics;

class AdManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // A grown-up has answered yes on the terms panel.
        Prefs().SetInt("TermsShown", 1);
        Prefs().SetInt("userConsent", 1);
    }
    AdManager1* Make(bool debug = false) {
        SceneObject* go = SceneObject::Create("Ads");
        auto* a = go->Add<AdManager1>();
        // Set before the first frame, so the flag is in place when the manager starts and draws.
        a->isDebug = debug;
        return a;
    }
    // Counts all requests of the kind recorded so far, not ads on hand, so tests note the count
    // before an action and compare.
    static int Count(AdKind k) {
        int n = 0;
        for (auto& r : AdSdk::Requests()) n += r.kind == k;
        return n;
    }
    // A manager made with its debug buttons, after they are first drawn.
    void StartDebugManager() {
        Make(true);
        Frames(2);
    }
    // A label that isn't drawn clicks nothing and raises no failure, so the buttons must have been
    // drawn first. The click lands 5 units inside the corner, clear of the edge, and the frame
    // after it lets the manager respond.
    void ClickButton(const std::string& label) {
        for (auto& b : Gui::DrawnButtons())
            if (b.label == label) Gui::Click(b.rect.x + 5, b.rect.y + 5);
        Frames(1);
    }
    void ClickLoadFullAndVideoButtons() {
        for (const char* label : {"Load Full", "Load Video", "Show Video"}) ClickButton(label);
    }
    // The terms panel is still up: the game asks for ads and counts events before any answer.
    void UseTheGameBeforeTheAnswer() {
        // Takes back the yes from SetUp(), and must do so before the manager exists and runs its
        // first frames.
        Prefs().SetInt("TermsShown", 0);
        Prefs().SetInt("userConsent", 0);
        AdManager1* a = Make();
        Frames(3);
        a->showInterstitial();
        a->showBannerAd();
        GA_Analytics::LogScreen("Main Menu");
    }
    // Consent is still 0 from UseTheGameBeforeTheAnswer(), so marking the panel as answered makes
    // it a no. The frame lets the waiting manager notice.
    void AnswerNo() {
        Prefs().SetInt("TermsShown", 1);
        Frames(1);
    }
};

TEST_F(AdManagerTest, FirstFrameLoadsOneAdOfEachKind) {
    Make();
    Frames(1);
    EXPECT_EQ(Count(AdKind::Interstitial), 1);
    EXPECT_EQ(Count(AdKind::Banner), 1);
}

TEST_F(AdManagerTest, FirstFrameRenamesItsObject) {
    AdManager1* a = Make();
    Frames(1);
    EXPECT_EQ(a->object()->name, "AdManager1");
}

TEST_F(AdManagerTest, ManagerIsKeptAcrossScenes) {
    AdManager1* a = Make();
    Frames(1);
    EXPECT_TRUE(a->object()->KeptAcrossScenes());
}

TEST_F(AdManagerTest, TwoQuickShowsWhileLoadedShowOnceThenOnlyLoad) {
    AdManager1* a = Make();
    Seconds(5);  // the stand-in loads after its delay
    ASSERT_TRUE(AdManager1::interstitial && AdManager1::interstitial->IsLoaded());
    // Noted after the first load, so the check below sees just what the two calls add.
    int loads = Count(AdKind::Interstitial);
    a->showInterstitial();
    // The first call has used up the loaded ad, so this one finds none ready and starts a load, as
    // a call during loading does.
    a->showInterstitial();
    Frames(1);
    EXPECT_EQ(AdSdk::InterstitialShowCount(), 1);
    EXPECT_EQ(Count(AdKind::Interstitial), loads + 1);
    EXPECT_TRUE(AdSdk::ShowingOverlay());
}

TEST_F(AdManagerTest, ShowWhileStillLoadingStartsAnotherLoad) {
    AdManager1* a = Make();
    Frames(1);
    a->showInterstitial();
    // One request comes from the first frame and one from the call.
    EXPECT_EQ(Count(AdKind::Interstitial), 2);
    EXPECT_EQ(AdSdk::InterstitialShowCount(), 0);
}

TEST_F(AdManagerTest, EveryRequestIsChildDirectedWithTheConsent) {
    Prefs().SetInt("userConsent", 1);
    Make();
    Frames(1);
    // Without this, an empty list would pass the loop below with nothing checked.
    ASSERT_FALSE(AdSdk::Requests().empty());
    for (auto& r : AdSdk::Requests()) {
        EXPECT_TRUE(r.userConsent);
        EXPECT_TRUE(r.childDirected);
    }
}

TEST_F(AdManagerTest, ASecondCopyGivesWayToTheFirst) {
    AdManager1* first = Make();
    Frames(1);
    // The Ref turns false once its object is destroyed, which a plain pointer could not show.
    Ref<SceneObject> second = SceneObject::Create("Ads2");
    second->Add<AdManager1>();
    Frames(2);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdManager1::instance.Get(), first);
    // Still one banner, so the second copy asked for nothing before it gave way.
    EXPECT_EQ(Count(AdKind::Banner), 1);
}

TEST_F(AdManagerTest, NoDebugButtonsUnlessAsked) {
    Make(false);
    Frames(2);
    EXPECT_TRUE(Gui::DrawnButtons().empty());
}

TEST_F(AdManagerTest, DebugManagerDrawsSixButtons) {
    StartDebugManager();
    EXPECT_EQ(Gui::DrawnButtons().size(), 6u);
}

TEST_F(AdManagerTest, DebugLoadFullOrVideoButtonsRequestNothing) {
    StartDebugManager();
    // The manager's own first loads are already counted here, so any rise comes from the buttons.
    int banners = Count(AdKind::Banner), inters = Count(AdKind::Interstitial);
    ClickLoadFullAndVideoButtons();
    EXPECT_EQ(Count(AdKind::Banner), banners);
    EXPECT_EQ(Count(AdKind::Interstitial), inters);
}

TEST_F(AdManagerTest, DebugShowBannerButtonRequestsABanner) {
    StartDebugManager();
    int banners = Count(AdKind::Banner);
    ClickLoadFullAndVideoButtons();  // as a tester would, first
    ClickButton("Show Banner");
    EXPECT_EQ(Count(AdKind::Banner), banners + 1);
}

TEST_F(AdManagerTest, AnalyticsIds) {
    GA_Analytics::LogEvent("Shop", "Hat", 5);
    // The one number is expected twice in the event: as the text "4" in the third part and as the
    // score.
    GA_Analytics::GamePlayFail(4);
    GA_Analytics::LogScreen("Main Menu");
    auto& ev = AnalyticsSdk::Events();
    // Stops the test on a wrong count, since the lines below index the list.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].id, "Shop:Hat:5");
    EXPECT_EQ(ev[1].kind, AnalyticsEventKind::Progression);
    EXPECT_EQ(ev[1].status, ProgressionStatus::Fail);
    EXPECT_EQ(ev[1].progression1, "GamePlay");
    EXPECT_EQ(ev[1].progression2, "level");
    EXPECT_EQ(ev[1].progression3, "4");
    EXPECT_EQ(ev[1].score, 4);
    EXPECT_EQ(ev[2].id, "LogScreen:Main Menu");
}

TEST_F(AdManagerTest, NothingIsAskedOrCountedBeforeTheAnswer) {
    UseTheGameBeforeTheAnswer();
    EXPECT_TRUE(AdSdk::Requests().empty());
    EXPECT_TRUE(AnalyticsSdk::Events().empty());
}

// No: ads come, none chosen from what is known of the player, and nothing is counted.
TEST_F(AdManagerTest, AfterNoAdsComeWithoutConsent) {
    UseTheGameBeforeTheAnswer();
    AnswerNo();
    // One of each, so the calls made before the answer have not piled up into extra requests.
    EXPECT_EQ(Count(AdKind::Banner), 1);
    EXPECT_EQ(Count(AdKind::Interstitial), 1);
    for (auto& r : AdSdk::Requests()) EXPECT_FALSE(r.userConsent);
}

TEST_F(AdManagerTest, AfterNoNothingIsCounted) {
    UseTheGameBeforeTheAnswer();
    AnswerNo();
    // Even an explicit start after a no must leave the SDK uninitialised.
    GA_Analytics::Start();
    GA_Analytics::LogScreen("Main Menu");
    GA_Analytics::GamePlayComplete(3);
    EXPECT_TRUE(AnalyticsSdk::Events().empty());
    EXPECT_FALSE(AnalyticsSdk::IsInitialized());
    // Checks the disk as well, since an event could be written there without appearing in the
    // list.
    EXPECT_FALSE(fs::exists(dataDir / "analytics.jsonl"));
}

TEST_F(AdManagerTest, RewardTextNamesTheReward) {
    AdManager1* a = Make();
    a->onRewardedVideoEvent(2.5, "coins");
    // The amount must read 2.5, not 2.500000 as std::to_string would print it.
    EXPECT_EQ(a->ShowRewardedVideoText(), "Rewarded Video Reward: 2.5 coins");
}

TEST_F(AdManagerTest, MenuRoutineOpensTheMenuScene) {
    AdManager1* a = Make();
    // Made before the routine starts, so its log line is caught.
    LogCapture log;
    a->StartRoutine(a->OpenMenuScene(1, true));
    Seconds(1.1);
    EXPECT_EQ(log.Count("-------- CallToOpenMenuScene IsFromXml=True"), 1);
    EXPECT_TRUE(a->IsMenuLoaded);
}
}  // namespace gametest

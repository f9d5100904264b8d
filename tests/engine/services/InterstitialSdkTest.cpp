/*
 * Checks a second interstitial SDK, addressed by ad unit name instead of by ad object, and how it
 * shares the screen with AdSdk. The fixture turns the events it subscribes to into strings in
 * events_, so a test can compare order and content in one go. Calls fire nothing themselves;
 * InterstitialSdk::Tick advances the loads and delivers the events. Both SDKs use the one overlay
 * that AdSdk reports, clicks and closes, yet each has its own Tick, so a test must tick the SDK
 * whose events it awaits.
 */
#include "engine/services/InterstitialSdk.h"

#include "engine/core/Log.h"
#include "engine/services/AdSdk.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class InterstitialSdkTest : public testing::ServicesTest {
protected:
    // The handlers capture this fixture, so they are valid only while the test object lives.
    void SetUp() override {
        ServicesTest::SetUp();
        UseSettings(R"({"sdk": {"loadDelay": 1.0}})");
        // Every event as one line, in order, so the tests read what happened when.
        InterstitialSdk::OnSdkInitialized().Add(
            [this](const SdkConfiguration&) { events_.push_back("initialized"); });
        InterstitialSdk::OnInterstitialLoaded().Add(
            [this](const std::string& unit, const AdInfo& info) {
                EXPECT_EQ(info.adUnitId, unit);
                events_.push_back("loaded " + unit);
            });
        InterstitialSdk::OnInterstitialLoadFailed().Add(
            [this](const std::string& unit, const ErrorInfo& e) {
                events_.push_back("loadFailed " + unit + " " + std::to_string(e.code));
            });
        InterstitialSdk::OnInterstitialFailedToDisplay().Add(
            [this](const std::string& unit, const ErrorInfo& e, const AdInfo&) {
                events_.push_back("failedToDisplay " + unit + " " + std::to_string(e.code));
            });
        InterstitialSdk::OnInterstitialDisplayed().Add(
            [this](const std::string& unit, const AdInfo&) { events_.push_back("displayed " + unit); });
        InterstitialSdk::OnInterstitialClicked().Add(
            [this](const std::string& unit, const AdInfo&) { events_.push_back("clicked " + unit); });
        InterstitialSdk::OnInterstitialHidden().Add(
            [this](const std::string& unit, const AdInfo&) { events_.push_back("hidden " + unit); });
    }
    // Moves this SDK alone; AdSdk's clock stands still unless a test ticks it directly.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) InterstitialSdk::Tick(kFrame);
    }
    // The key has to come before Initialize, and the frame lets the SDK report that it is ready.
    // Clearing the list then removes that event, so tests start from an empty one.
    void StartSdk() {
        InterstitialSdk::SetSdkKey("key");
        InterstitialSdk::Initialize();
        Frames(1);
        events_.clear();
    }
    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

TEST_F(InterstitialSdkTest, InitializeWithoutAKeyIsRefusedWithOneLine) {
    LogCapture log;
    InterstitialSdk::Initialize();
    // A few frames, so that a wrongly accepted Initialize would have had time to report.
    Frames(5);
    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(InterstitialSdk::IsInitialized());
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(InterstitialSdkTest, InitializeReportsFromTheNextTick) {
    // The refusal must not stick: once a key is set, the same call succeeds.
    InterstitialSdk::Initialize();  // refused first: no key yet
    Frames(5);
    InterstitialSdk::SetSdkKey("sdk-key");
    InterstitialSdk::Initialize();
    EXPECT_TRUE(events_.empty());
    Frames(1);
    EXPECT_EQ(events_, Events{"initialized"});
    EXPECT_TRUE(InterstitialSdk::IsInitialized());
}

TEST_F(InterstitialSdkTest, AdLifeGoesThroughTheSharedOverlay) {
    StartSdk();
    InterstitialSdk::LoadInterstitial("menu");
    // One frame short of the one-second delay; the 60th frame completes the load.
    Frames(59);
    EXPECT_TRUE(events_.empty());
    Frames(1);
    EXPECT_EQ(events_, Events{"loaded menu"});
    EXPECT_TRUE(InterstitialSdk::IsInterstitialReady("menu"));
    EXPECT_FALSE(InterstitialSdk::IsInterstitialReady("other"));

    InterstitialSdk::ShowInterstitial("menu");
    EXPECT_TRUE(AdSdk::ShowingOverlay());
    EXPECT_FALSE(InterstitialSdk::IsInterstitialReady("menu"));
    // Show, click and close all happen before the next Tick, which must then deliver displayed,
    // clicked and hidden in that order.
    AdSdk::ClickOverlay();
    AdSdk::CloseOverlay();
    EXPECT_FALSE(AdSdk::ShowingOverlay());
    EXPECT_EQ(events_.size(), 1u) << "nothing fires inside the calls";
    Frames(1);
    EXPECT_EQ(events_, (Events{"loaded menu", "displayed menu", "clicked menu", "hidden menu"}));

    InterstitialSdk::ShowInterstitial("menu");  // shown ads are gone
    Frames(1);
    EXPECT_EQ(events_.back(), "failedToDisplay menu " + std::to_string(ErrorInfo::AdNotReady));
    EXPECT_FALSE(AdSdk::ShowingOverlay());
}

// The primary SDK's ad is on screen; "menu" is loaded and was refused once.
class InterstitialOverPrimaryTest : public InterstitialSdkTest {
protected:
    void SetUp() override {
        InterstitialSdkTest::SetUp();
        UseSettings(R"({"sdk": {"loadDelay": 0}})");
        StartSdk();
        primary_->LoadAd(AdRequest{});
        // The primary ad loads on AdSdk's own clock, which Frames does not move.
        AdSdk::Tick(kFrame);
        primary_->Show();
        InterstitialSdk::LoadInterstitial("menu");
        Frames(1);
        // Refused because the primary's overlay is up; the frame after it delivers the failure
        // event.
        InterstitialSdk::ShowInterstitial("menu");
        Frames(1);
    }
    std::shared_ptr<InterstitialAd> primary_ = std::make_shared<InterstitialAd>("primary");
};

TEST_F(InterstitialOverPrimaryTest, ShowFailsToDisplayButKeepsTheAd) {
    EXPECT_EQ(events_, (Events{"loaded menu",
                               "failedToDisplay menu " + std::to_string(ErrorInfo::AlreadyShowing)}));
    EXPECT_TRUE(InterstitialSdk::IsInterstitialReady("menu"));
}

// The secondary SDK's Tick does not close the primary's overlay, nor the other way round.
TEST_F(InterstitialOverPrimaryTest, EachSdkAutoClosesOnlyItsOwnOverlay) {
    UseSettings(R"({"sdk": {"loadDelay": 0, "autoCloseSeconds": 0.5}})");
    AdSdk::CloseOverlay();
    // No new load is needed, because the earlier refusal left the ad ready.
    InterstitialSdk::ShowInterstitial("menu");
    // Sixty AdSdk frames are a full second, twice the auto-close time, yet they must leave this
    // overlay alone. The 30 frames of its own SDK below make 30 / 60 = 0.5 seconds and close it.
    for (int i = 0; i < 60; ++i) AdSdk::Tick(kFrame);
    EXPECT_TRUE(AdSdk::ShowingOverlay());
    Frames(30);
    EXPECT_FALSE(AdSdk::ShowingOverlay());
    EXPECT_EQ(events_.back(), "hidden menu");
}

// The menu component retries failed loads and shows on load; the SDK's part is one outcome
// per load, in order, with the hook deciding which fail.
TEST_F(InterstitialSdkTest, FailedLoadsThenSuccessOneOutcomePerLoad) {
    UseSettings(R"({"sdk": {"loadDelay": 0.5, "failLoads": 1}})");
    StartSdk();
    // The setting's one failure and the hook's two do not add up to three: the third load below
    // succeeds.
    InterstitialSdk::FailNextLoads(2);
    for (int i = 0; i < 3; ++i) {
        InterstitialSdk::LoadInterstitial("menu");
        // Thirty frames are exactly the half-second delay, so each load is settled before the next
        // begins.
        Frames(30);
    }
    const std::string fail = "loadFailed menu " + std::to_string(ErrorInfo::NoFill);
    EXPECT_EQ(events_, (Events{fail, fail, "loaded menu"}));
    InterstitialSdk::ShowInterstitial("menu");
    // Failed loads count as well, hence 3.
    EXPECT_EQ(InterstitialSdk::LoadCount(), 3);
    EXPECT_EQ(InterstitialSdk::ShowCount(), 1);
}

TEST_F(InterstitialSdkTest, SettingFailsTheFirstLoadsAfterInitialize) {
    // Set before StartSdk, so that Initialize runs with the failures already configured.
    UseSettings(R"({"sdk": {"loadDelay": 0, "failLoads": 2}})");
    StartSdk();
    for (int i = 0; i < 3; ++i) {
        InterstitialSdk::LoadInterstitial("menu");
        Frames(1);
    }
    const std::string fail = "loadFailed menu " + std::to_string(ErrorInfo::NoFill);
    EXPECT_EQ(events_, (Events{fail, fail, "loaded menu"}));
}

TEST_F(InterstitialSdkTest, RequestsCarryThePrivacyFlagsInForce) {
    StartSdk();
    InterstitialSdk::LoadInterstitial("menu");
    InterstitialSdk::SetConsent(true);
    // No frame has passed since the load, so there is no ad to show, but the request is still
    // recorded with the consent just given.
    InterstitialSdk::ShowInterstitial("menu");
    InterstitialSdk::SetChildDirected(false);
    InterstitialSdk::LoadInterstitial("menu");
    const auto& r = InterstitialSdk::Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, InterstitialSdkRequest::Kind::Load);
    EXPECT_EQ(r[0].adUnitId, "menu");
    // Each entry keeps the flags from the moment of its call; the later SetConsent does not reach
    // back to this one.
    EXPECT_FALSE(r[0].userConsent);
    EXPECT_TRUE(r[0].childDirected);
    // StartSdk used one frame, so the clock reads 1/60 at the first load.
    EXPECT_DOUBLE_EQ(r[0].time, kFrame);
    EXPECT_EQ(r[1].kind, InterstitialSdkRequest::Kind::Show);
    EXPECT_TRUE(r[1].userConsent);
    EXPECT_TRUE(r[1].childDirected);
    EXPECT_TRUE(r[2].userConsent);
    EXPECT_FALSE(r[2].childDirected);
}

TEST_F(InterstitialSdkTest, LoadBeforeInitializeFailsWithOneLine) {
    LogCapture log;
    InterstitialSdk::LoadInterstitial("menu");
    InterstitialSdk::LoadInterstitial("menu");
    EXPECT_TRUE(events_.empty());
    // Failure events also wait for a Tick, and Tick delivers them even though the SDK was not
    // initialized.
    Frames(1);
    const std::string fail = "loadFailed menu " + std::to_string(ErrorInfo::NotInitialized);
    EXPECT_EQ(events_, (Events{fail, fail}));
    // Each load gets its own failure event, but the log line is written once.
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace engine

/*
 * Steps the ad SDK through simulated time and checks what interstitials and banners report, and in
 * which Tick. Loading, showing and closing only start something: the matching event arrives in a
 * later AdSdk::Tick, so the tests make a call, check that nothing has fired yet, tick, and check
 * again. The fixture sets the load delay through settings, counts events with Watch and moves the
 * clock with FramesUntil. The request list, show count and overlay belong to the SDK as a whole
 * and not to one ad, so tests that compare exact totals need them to start empty.
 */
#include "engine/services/AdSdk.h"

#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

// Seconds per frame at 60 frames a second, so a 0.25 second delay takes 15 ticks.
constexpr double kFrame = 1.0 / 60.0;

class AdSdkTest : public testing::ServicesTest {
protected:
    // One second is the delay the frame counts below are built on. A test that needs another calls
    // UseSettings again before its loads.
    void SetUp() override {
        ServicesTest::SetUp();
        UseSettings(R"({"sdk": {"loadDelay": 1.0}})");
    }
    // Ticks whole frames; returns how many ran before `done` held (or -1).
    template <class Pred>
    int FramesUntil(Pred done, int maxFrames = 600) {
        // The tick comes before the check, so the smallest answer is 1 even if the condition
        // already held on entry. A predicate that stays false runs exactly maxFrames ticks, which
        // many tests use just to let time pass: 120 is two seconds.
        for (int f = 1; f <= maxFrames; ++f) {
            AdSdk::Tick(kFrame);
            if (done()) return f;
        }
        return -1;
    }
    // Counts an interstitial's events.
    struct Counts {
        int loaded = 0, failed = 0, opening = 0, closed = 0;
    };
    // The handlers share ownership of the counters, so the counts stay readable after the ad is
    // gone. They hold no reference to the ad itself, which would keep it alive and spoil the
    // lifetime tests.
    std::shared_ptr<Counts> Watch(InterstitialAd& ad) {
        auto c = std::make_shared<Counts>();
        ad.OnAdLoaded.Add([c](InterstitialAd&, const AdEventArgs&) { ++c->loaded; });
        ad.OnAdFailedToLoad.Add([c](InterstitialAd&, const AdFailedToLoadEventArgs&) { ++c->failed; });
        ad.OnAdOpening.Add([c](InterstitialAd&, const AdEventArgs&) { ++c->opening; });
        ad.OnAdClosed.Add([c](InterstitialAd&, const AdEventArgs&) { ++c->closed; });
        return c;
    }
    // A failed ASSERT returns from this helper alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The ad must be owned by a shared_ptr, or
    // LoadAd refuses it and the wait runs out with -1.
    void LoadUntilReady(InterstitialAd& ad) {
        ad.LoadAd(AdRequest{});
        ASSERT_GT(FramesUntil([&] { return ad.IsLoaded(); }), 0);
    }
};

TEST_F(AdSdkTest, InterstitialLoadsOnTheTickAfterTheConfiguredDelay) {
    for (double delay : {1.0, 0.25, 0.0}) {
        SCOPED_TRACE(delay);
        // to_string writes 0.25 as 0.250000, which is still a valid JSON number.
        UseSettings(R"({"sdk": {"loadDelay": )" + std::to_string(delay) + "}}");
        auto ad = std::make_shared<InterstitialAd>("unit");
        auto counts = Watch(*ad);
        ad->LoadAd(AdRequest{});
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_EQ(counts->loaded, 0) << "nothing fires inside the request";
        const int frames = FramesUntil([&] { return ad->IsLoaded(); });
        // The three delays give 60, 15 and max(1, 0) = 1 frames: even a zero delay needs one Tick,
        // since a load does not complete inside LoadAd.
        EXPECT_EQ(frames, std::max(1, static_cast<int>(std::lround(delay * 60))));
        EXPECT_EQ(counts->loaded, 1);
        // Two more seconds would expose a load that reports twice.
        FramesUntil([] { return false; }, 120);
        EXPECT_EQ(counts->loaded, 1);
        EXPECT_EQ(counts->failed, 0);
    }
}

TEST_F(AdSdkTest, TestHookFailsTheNextLoads) {
    auto ad = std::make_shared<InterstitialAd>("unit");
    auto counts = Watch(*ad);
    // Two failures are spent on the first two of the three loads below, and the third succeeds on
    // the same ad object.
    AdSdk::FailNextLoads(2);
    for (int i = 0; i < 3; ++i) {
        ad->LoadAd(AdRequest{});
        // One frame more than the one-second delay, so each load has its outcome before the next
        // LoadAd, which would supersede a load still in flight.
        FramesUntil([] { return false; }, 61);
    }
    EXPECT_EQ(counts->failed, 2);
    EXPECT_EQ(counts->loaded, 1);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(AdSdkTest, SettingFailsTheFirstLoads) {
    AdSdk::ResetForTests();
    // The settings are in place before Initialize, and the single failure is used up by the first
    // load after it.
    UseSettings(R"({"sdk": {"loadDelay": 0, "failLoads": 1}})");
    AdSdk::Initialize(nullptr);
    auto banner = std::make_shared<BannerView>("banner", AdSize::Banner, AdPosition::Bottom);
    int bannerFailed = 0;
    banner->OnAdFailedToLoad.Add([&](BannerView&, const AdFailedToLoadEventArgs& e) {
        ++bannerFailed;
        EXPECT_FALSE(e.message.empty());
    });
    banner->LoadAd(AdRequest{});
    AdSdk::Tick(kFrame);
    EXPECT_EQ(bannerFailed, 1);
    EXPECT_FALSE(banner->IsVisible());
    // A failed banner can be loaded again without being rebuilt. With no delay, one Tick settles
    // each attempt.
    banner->LoadAd(AdRequest{});
    AdSdk::Tick(kFrame);
    EXPECT_TRUE(banner->IsVisible());
}

TEST_F(AdSdkTest, ShownInterstitialIsNoLongerLoaded) {
    auto ad = std::make_shared<InterstitialAd>("unit");
    ASSERT_NO_FATAL_FAILURE(LoadUntilReady(*ad));
    ad->Show();
    // Showing uses the ad up at once, without waiting for a Tick.
    EXPECT_FALSE(ad->IsLoaded());
    AdSdk::Tick(kFrame);

    // Capturing starts after the first show, so the one line counted below comes from the refused
    // second show. That refusal must not raise the show count either.
    LogCapture log;
    ad->Show();  // shown ads are gone: a second show does nothing but say so
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(AdSdk::InterstitialShowCount(), 1);
}

TEST_F(AdSdkTest, ShownInterstitialIsAnOverlayUntilClosed) {
    auto ad = std::make_shared<InterstitialAd>("unit");
    auto counts = Watch(*ad);
    ASSERT_NO_FATAL_FAILURE(LoadUntilReady(*ad));

    ad->Show();
    // The overlay is up as soon as Show returns, while the opening event waits for the next Tick.
    // Closing is split the same way further down.
    EXPECT_TRUE(AdSdk::ShowingOverlay());
    EXPECT_EQ(counts->opening, 0);
    AdSdk::Tick(kFrame);
    EXPECT_EQ(counts->opening, 1);
    ad->Show();  // refused: the overlay is still the first show's

    // Ten seconds of frames. The settings name no autoCloseSeconds, so time alone must not take
    // the overlay down.
    FramesUntil([] { return false; }, 600);
    EXPECT_TRUE(AdSdk::ShowingOverlay()) << "stays up until closed by default";
    AdSdk::CloseOverlay();
    EXPECT_FALSE(AdSdk::ShowingOverlay());
    EXPECT_EQ(counts->closed, 0) << "the close button's event waits for Tick";
    AdSdk::Tick(kFrame);
    EXPECT_EQ(counts->closed, 1);
    // With no overlay up, closing again must not produce a second closed event.
    AdSdk::CloseOverlay();
    AdSdk::Tick(kFrame);
    EXPECT_EQ(counts->closed, 1);
}

// Two loaded ads with a one-second auto close; the first is on screen.
class AdSdkTwoAdsTest : public AdSdkTest {
protected:
    void SetUp() override {
        AdSdkTest::SetUp();
        // Without a delay, one Tick loads both ads. The auto close then allows 60 frames of
        // overlay.
        UseSettings(R"({"sdk": {"loadDelay": 0, "autoCloseSeconds": 1}})");
        firstCounts_ = Watch(*first_);
        secondCounts_ = Watch(*second_);
        first_->LoadAd(AdRequest{});
        second_->LoadAd(AdRequest{});
        AdSdk::Tick(kFrame);
        // Shown after the Tick, so the full second of overlay time still lies ahead when a test
        // body starts. The opening event is also still waiting.
        first_->Show();
    }
    // Both ads are created with the fixture object, before SetUp runs, so SetUp can subscribe to
    // them straight away.
    std::shared_ptr<InterstitialAd> first_ = std::make_shared<InterstitialAd>("a");
    std::shared_ptr<InterstitialAd> second_ = std::make_shared<InterstitialAd>("b");
    std::shared_ptr<Counts> firstCounts_, secondCounts_;
};

TEST_F(AdSdkTwoAdsTest, OverlayClosesItselfAfterTheSetting) {
    // This show is refused, and it must not restart or extend the first ad's second on screen.
    second_->Show();
    const int frames = FramesUntil([] { return !AdSdk::ShowingOverlay(); });
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(firstCounts_->closed, 1) << "fired in the Tick that closed it";
}

TEST_F(AdSdkTwoAdsTest, OverlayRefusesASecondShowWithOneLine) {
    LogCapture log;
    second_->Show();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(second_->IsLoaded()) << "a refused show keeps the ad";
    // Running until the overlay has closed gives a wrongly queued opening event plenty of ticks to
    // appear.
    FramesUntil([] { return !AdSdk::ShowingOverlay(); });
    EXPECT_EQ(secondCounts_->opening, 0);
}

TEST_F(AdSdkTest, ReplacedOrDestroyedInterstitialFiresNothing) {
    auto calls = std::make_shared<int>(0);
    std::shared_ptr<InterstitialAd> held = std::make_shared<InterstitialAd>("old");
    held->OnAdLoaded.Add([calls](InterstitialAd&, const AdEventArgs&) { ++*calls; });
    held->OnAdFailedToLoad.Add([calls](InterstitialAd&, const AdFailedToLoadEventArgs&) { ++*calls; });
    // A weak_ptr watches the ad without owning it, so it expires once the last real owner lets go.
    std::weak_ptr<InterstitialAd> old = held;
    held->LoadAd(AdRequest{});
    held = std::make_shared<InterstitialAd>("new");  // the game's loadInterstitial()
    EXPECT_TRUE(old.expired()) << "the SDK must not keep a replaced ad alive";
    auto counts = Watch(*held);
    held->LoadAd(AdRequest{});
    // A second and a half outlasts both the dropped ad's load and the new one's, so a stray event
    // from the old ad would have shown up by now.
    FramesUntil([] { return false; }, 90);
    EXPECT_EQ(*calls, 0);
    EXPECT_EQ(counts->loaded, 1);

    // Destroyed while loading, and destroyed while on screen.
    auto destroyed = std::make_shared<InterstitialAd>("x");
    auto destroyedCounts = Watch(*destroyed);
    destroyed->LoadAd(AdRequest{});
    destroyed->Destroy();
    // Destroyed before any Tick, so the opening event from Show is still undelivered and has to be
    // dropped. The CloseOverlay that follows must not produce a closed event either.
    held->Show();
    held->Destroy();
    AdSdk::CloseOverlay();
    FramesUntil([] { return false; }, 90);
    EXPECT_EQ(destroyedCounts->loaded, 0);
    EXPECT_FALSE(destroyed->IsLoaded());
    EXPECT_EQ(counts->opening, 0);
    EXPECT_EQ(counts->closed, 0);

    // A reload supersedes the load in flight: one outcome, not two.
    auto reloaded = std::make_shared<InterstitialAd>("r");
    auto reloadedCounts = Watch(*reloaded);
    reloaded->LoadAd(AdRequest{});
    // Half of the first load's second has passed when the second load starts. The 120 frames below
    // cover the first load's remaining half second and the whole of the second load, so a
    // surviving first load would make the count 2.
    AdSdk::Tick(0.5);
    reloaded->LoadAd(AdRequest{});
    FramesUntil([] { return false; }, 120);
    EXPECT_EQ(reloadedCounts->loaded, 1);
}

// The game's close handler requests a new interstitial, dropping its last reference to the one
// whose event is firing. The SDK must keep it alive until its handlers are done.
TEST_F(AdSdkTest, CloseHandlerMayReplaceItsOwnAd) {
    UseSettings(R"({"sdk": {"loadDelay": 0}})");
    std::shared_ptr<InterstitialAd> current = std::make_shared<InterstitialAd>("unit");
    int laterHandlerRan = 0;
    int loads = 0;
    auto subscribe = [&](InterstitialAd& ad) {
        ad.OnAdLoaded.Add([&](InterstitialAd&, const AdEventArgs&) { ++loads; });
        ad.OnAdClosed.Add([&](InterstitialAd& sender, const AdEventArgs&) {
            EXPECT_EQ(&sender, current.get());
            current = std::make_shared<InterstitialAd>("unit");
            current->LoadAd(AdRequest{});
            EXPECT_EQ(loads, 1) << "the new load does not complete inside the handler";
        });
        // Added after the handler that replaces the ad, this one shows that the remaining handlers
        // still run once the test has dropped its reference.
        ad.OnAdClosed.Add([&](InterstitialAd&, const AdEventArgs&) { ++laterHandlerRan; });
    };
    subscribe(*current);
    current->LoadAd(AdRequest{});
    AdSdk::Tick(kFrame);
    current->Show();
    // Show and close both fall between two Ticks, so the next Tick has to deliver the closed
    // event.
    AdSdk::CloseOverlay();
    AdSdk::Tick(kFrame);
    EXPECT_EQ(laterHandlerRan, 1);
    EXPECT_EQ(loads, 1);
    // The zero-delay load requested inside the handler gets a further Tick to complete.
    AdSdk::Tick(kFrame);
    EXPECT_TRUE(current->IsLoaded());
}

TEST_F(AdSdkTest, RequestsRecordWhatWasAskedForWithItsTime) {
    // Request times are the sum of the ticks so far: 2.5 for the banner, then 2.5 + 0.5 = 3.0 for
    // the interstitial. These values are exact in binary, so no rounding creeps in.
    AdSdk::Tick(2.5);
    auto banner = std::make_shared<BannerView>("banner-unit", AdSize::Banner, AdPosition::Top);
    banner->LoadAd(AdRequest{});
    AdSdk::Tick(0.5);
    auto ad = std::make_shared<InterstitialAd>("inter-unit");
    AdRequest consenting;
    consenting.userConsent = true;
    ad->LoadAd(consenting);
    AdRequest adult;
    adult.childDirected = false;
    // Loading the same ad again while its first load is pending still adds a request, which makes
    // three entries.
    ad->LoadAd(adult);

    const auto& r = AdSdk::Requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, AdKind::Banner);
    EXPECT_EQ(r[0].adUnitId, "banner-unit");
    EXPECT_FALSE(r[0].userConsent);
    EXPECT_TRUE(r[0].childDirected) << "child-directed unless turned off";
    EXPECT_DOUBLE_EQ(r[0].time, 2.5);
    EXPECT_EQ(r[1].kind, AdKind::Interstitial);
    EXPECT_EQ(r[1].adUnitId, "inter-unit");
    EXPECT_TRUE(r[1].userConsent);
    EXPECT_TRUE(r[1].childDirected);
    EXPECT_DOUBLE_EQ(r[1].time, 3.0);
    EXPECT_FALSE(r[2].childDirected);
}

TEST_F(AdSdkTest, BannerShowsWhenLoadedUnlessHidden) {
    auto banner = std::make_shared<BannerView>("b", AdSize::Banner, AdPosition::Bottom);
    banner->LoadAd(AdRequest{});
    EXPECT_FALSE(banner->IsVisible());
    // A banner appears by itself once loaded, with no call to Show, unlike an interstitial.
    ASSERT_GT(FramesUntil([&] { return banner->IsVisible(); }), 0);
    ASSERT_EQ(AdSdk::VisibleBanners().size(), 1u);
    EXPECT_EQ(AdSdk::VisibleBanners()[0]->Position(), AdPosition::Bottom);
    banner->Hide();
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_TRUE(AdSdk::VisibleBanners().empty());
    banner->Show();
    EXPECT_TRUE(banner->IsVisible());

    auto hiddenFirst = std::make_shared<BannerView>("h", AdSize::Banner, AdPosition::Top);
    // Hiding before the load is remembered: the banner finishes loading but stays off screen.
    hiddenFirst->Hide();
    hiddenFirst->LoadAd(AdRequest{});
    FramesUntil([] { return false; }, 90);
    EXPECT_TRUE(hiddenFirst->IsLoaded());
    EXPECT_FALSE(hiddenFirst->IsVisible());

    banner->Destroy();
    // Destroy is final, so Show must not bring the banner back.
    banner->Show();
    EXPECT_FALSE(banner->IsVisible());
    EXPECT_TRUE(AdSdk::VisibleBanners().empty());
}

TEST_F(AdSdkTest, InitializeCompletesFromTheNextTick) {
    int done = 0;
    AdSdk::Initialize([&] { ++done; });
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(AdSdk::IsInitialized());
    // A Tick of zero length is enough, because completion waits for the call and not for time to
    // pass.
    AdSdk::Tick(0.0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(AdSdk::IsInitialized());
    AdSdk::Tick(kFrame);
    EXPECT_EQ(done, 1);
}

TEST_F(AdSdkTest, LoadOfAnUnsharedAdIsRefusedWithOneLine) {
    LogCapture log;
    InterstitialAd onStack("unit");  // not shared-owned: the SDK cannot track it
    onStack.LoadAd(AdRequest{});
    EXPECT_EQ(log.Lines().size(), 1u);
    // A refused load leaves no trace in the request list.
    EXPECT_TRUE(AdSdk::Requests().empty());
}

TEST_F(AdSdkTest, ShowBeforeLoadIsRefusedWithOneLine) {
    LogCapture log;
    auto ad = std::make_shared<InterstitialAd>("unit");
    ad->Show();
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(AdSdk::ShowingOverlay());
}

TEST_F(AdSdkTest, LoadAfterDestroyIsRefusedWithOneLine) {
    auto ad = std::make_shared<InterstitialAd>("unit");
    ad->Show();  // as before: a refused show, so Destroy meets the same state
    // Capturing starts after the refused show, whose own line would otherwise be counted. The
    // single line expected therefore covers Destroy and LoadAd together.
    LogCapture log;
    ad->Destroy();
    ad->LoadAd(AdRequest{});
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(AdSdk::Requests().empty());
}

}  // namespace
}  // namespace engine

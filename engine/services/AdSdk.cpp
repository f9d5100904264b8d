/*
 * Simulates ad loading and showing with one shared state: a timed queue, a count of loads still to
 * fail, and records of what was asked for. LoadAd goes through StartLoad, which queues an outcome
 * that later sets the ad's loaded flag and fires its event. Show hands the interstitial to
 * AdOverlay, whose close handler queues the closed event back here. Tick drives all of it, so
 * without Tick neither loads nor events arrive.
 */
#include "engine/services/AdSdk.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/AdOverlay.h"
#include "engine/services/RecentRecords.h"
#include "engine/services/SdkQueue.h"
#include "engine/services/StandInSettings.h"

namespace engine {
namespace {

struct AdSdkState {
    SdkQueue queue;
    bool initialized = false;
    int failNext = 0;
    int interstitialShows = 0;
    std::vector<AdRequestRecord> requests;
    std::vector<std::weak_ptr<BannerView>> banners;
};

AdSdkState& State() {
    static AdSdkState s;
    return s;
}

}  // namespace

template <class Ad>
void AdSdk::StartLoad(Ad& ad, AdKind kind, const AdRequest& request, const char* what) {
    AdSdkState& s = State();
    std::shared_ptr<Ad> self = ad.weak_from_this().lock();
    // The lock yields null when no shared_ptr owns the ad. The queued outcome needs a weak
    // reference to find the ad later, so such a load cannot go on.
    if (!self) {
        Log::Error(std::string("AdSdk: a ") + what +
                   " must be created with std::make_shared before LoadAd; the load is ignored.");
        return;
    }
    if (ad.destroyed_) {
        Log::Error(std::string("AdSdk: LoadAd on a destroyed ") + what +
                   "; create a new one instead.");
        return;
    }
    ad.loaded_ = false;
    // Two LoadAd calls in a row on a new ad get serials 1 and 2. When the first outcome runs it
    // finds loadSerial_ at 2 and returns, so only the second one fires an event.
    const int serial = ++ad.loadSerial_;
    AppendRecent(s.requests,
                 AdRequestRecord{kind, ad.adUnitId_, request.userConsent, request.childDirected, s.queue.Now()});
    // Failure is decided when the load is requested, not when it ends, so the count is used up in
    // call order: with failNext at 2, the next two accepted loads fail and the third succeeds.
    const bool fail = s.failNext > 0;
    if (fail) --s.failNext;

    std::weak_ptr<Ad> weak = self;
    auto outcome = [weak, serial, fail] {
        std::shared_ptr<Ad> strong = weak.lock();
        // Released, destroyed or reloaded since: this outcome belongs to nobody.
        if (!strong || strong->destroyed_ || strong->loadSerial_ != serial) return;
        if (fail) {
            strong->OnAdFailedToLoad.Fire(*strong, AdFailedToLoadEventArgs{"No fill (stand-in)."});
        } else {
            // Set before the event fires, so a handler may call Show at once.
            strong->loaded_ = true;
            strong->OnAdLoaded.Fire(*strong, AdEventArgs{});
        }
    };
    s.queue.After(standin::LoadDelaySeconds(), std::move(outcome));
}

// ---- BannerView

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest& request) {
    AdSdk::StartLoad(*this, AdKind::Banner, request, "banner view");
    // A view that StartLoad turned away for lack of a shared owner is skipped here too. The others
    // are listed once however often they load, or VisibleBanners would return them twice.
    if (std::shared_ptr<BannerView> self = weak_from_this().lock()) {
        auto& banners = State().banners;
        std::erase_if(banners, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
        bool known = false;
        for (auto& w : banners) known = known || w.lock() == self;
        if (!known) banners.push_back(self);
    }
}

void BannerView::Show() { hidden_ = false; }

void BannerView::Hide() { hidden_ = true; }

void BannerView::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

// ---- InterstitialAd

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::LoadAd(const AdRequest& request) {
    AdSdk::StartLoad(*this, AdKind::Interstitial, request, "interstitial");
}

void InterstitialAd::Show() {
    if (destroyed_) {
        Log::Error("AdSdk: Show on a destroyed interstitial; create and load a new one.");
        return;
    }
    if (!loaded_) {
        Log::Warning("AdSdk: Show on an interstitial that holds no ad; check IsLoaded() first.");
        return;
    }
    std::shared_ptr<InterstitialAd> self = weak_from_this().lock();
    // Only the outcome in StartLoad sets loaded_, and it reaches the ad through a shared_ptr.
    assert(self && "a loaded interstitial is always shared-owned");
    if (AdOverlay::IsShowing()) {
        Log::Warning("AdSdk: Show while another ad is on screen; the interstitial stays loaded.");
        return;
    }
    // Cleared only after the overlay check, so a refused Show keeps its ad for another try.
    loaded_ = false;
    ++State().interstitialShows;
    std::weak_ptr<InterstitialAd> weak = self;
    // Builds a callback for the given event member. It looks the ad up again when it runs, so an
    // ad released or destroyed in between stays silent.
    auto notice = [weak](auto member) {
        return [weak, member] {
            std::shared_ptr<InterstitialAd> strong = weak.lock();
            if (strong && !strong->destroyed_) (strong.get()->*member).Fire(*strong, AdEventArgs{});
        };
    };
    AdOverlay::Hooks hooks;
    // Closing only queues the event, because CloseOverlay may be called from game code, outside
    // Tick.
    hooks.onClosed = [closed = notice(&InterstitialAd::OnAdClosed)] { State().queue.Next(closed); };
    AdOverlay::Open(AdOverlayOwner::Primary, standin::AutoCloseSeconds(), std::move(hooks));
    State().queue.Next(notice(&InterstitialAd::OnAdOpening));
}

void InterstitialAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
}

// ---- AdSdk

void AdSdk::Initialize(std::function<void()> onDone) {
    AdSdkState& s = State();
    // Taking the larger value keeps failures requested before Initialize: 3 from FailNextLoads and
    // 1 from the settings stay 3.
    s.failNext = std::max(s.failNext, standin::FailLoads());
    s.queue.Next([onDone = std::move(onDone)] {
        State().initialized = true;
        if (onDone) onDone();
    });
}

bool AdSdk::IsInitialized() { return State().initialized; }

void AdSdk::Tick(double realSeconds) {
    AdSdkState& s = State();
    s.queue.Advance(realSeconds);
    // Runs before Drain, so a closed event from an automatic close is already queued when Drain
    // starts.
    AdOverlay::Advance(AdOverlayOwner::Primary, realSeconds);
    s.queue.Drain();
}

double AdSdk::Now() { return State().queue.Now(); }

bool AdSdk::ShowingOverlay() { return AdOverlay::IsShowing(); }

void AdSdk::CloseOverlay() { AdOverlay::Close(); }

void AdSdk::ClickOverlay() { AdOverlay::Click(); }

std::vector<std::shared_ptr<BannerView>> AdSdk::VisibleBanners() {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& w : State().banners)
        if (auto b = w.lock(); b && b->IsVisible()) out.push_back(std::move(b));
    return out;
}

const std::vector<AdRequestRecord>& AdSdk::Requests() { return State().requests; }

int AdSdk::InterstitialShowCount() { return State().interstitialShows; }

// Replaces the remaining count rather than adding to it; a negative count becomes 0.
void AdSdk::FailNextLoads(int count) { State().failNext = std::max(0, count); }

void AdSdk::ResetForTests() {
    State() = AdSdkState{};
    // Clears the overlay only if this SDK owns it, and without queuing a closed event into the
    // fresh state.
    AdOverlay::Reset(AdOverlayOwner::Primary);
}

}  // namespace engine

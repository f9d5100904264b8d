#pragma once
// Stand-in for the primary ad SDK: banner views and interstitials. Nothing touches the network:
// a load completes or fails after "sdk.loadDelay" seconds of real time, counted by Tick, which
// the engine calls once per frame. Every event handler runs from Tick, never from inside the
// call that caused it. Ad unit ids are never logged.
//
// Banners and interstitials are owned by shared_ptr (create them with std::make_shared). The
// SDK keeps only weak references, so an ad that is released or destroyed fires nothing more,
// and an ad is kept alive while its own handlers run, even if they release it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/SdkEvent.h"

namespace engine {

enum class AdSize { Banner };  // the standard 320x50 banner
enum class AdPosition { Top, Bottom };

// What a request says about the player. The game is for children, so child-directed
// treatment is on unless a caller turns it off.
struct AdRequest {
    bool userConsent = false;
    bool childDirected = true;
};

enum class AdKind { Banner, Interstitial };

// One load request, as tests read it back.
struct AdRequestRecord {
    AdKind kind;
    std::string adUnitId;
    bool userConsent;
    bool childDirected;
    double time;  // SDK real time (sum of Tick) when the request was made
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string message;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    // Displayed as soon as it has loaded, unless hidden.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Takes it off the screen for good; pending loads fire nothing.
    void Destroy();
    bool IsVisible() const { return loaded_ && !hidden_ && !destroyed_; }
    bool IsLoaded() const { return loaded_ && !destroyed_; }

    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }

    SdkEvent<BannerView&, const AdEventArgs&> OnAdLoaded;
    SdkEvent<BannerView&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;

private:
    friend class AdSdk;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    int loadSerial_ = 0;  // a newer LoadAd supersedes a pending one
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string adUnitId);
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    // True only while it holds an ad that has not been shown yet.
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    // Puts the ad up as the full-screen overlay; it no longer counts as loaded.
    void Show();
    void Destroy();

    SdkEvent<InterstitialAd&, const AdEventArgs&> OnAdLoaded;
    SdkEvent<InterstitialAd&, const AdFailedToLoadEventArgs&> OnAdFailedToLoad;
    SdkEvent<InterstitialAd&, const AdEventArgs&> OnAdOpening;
    SdkEvent<InterstitialAd&, const AdEventArgs&> OnAdClosed;

private:
    friend class AdSdk;
    std::string adUnitId_;
    bool loaded_ = false;
    bool destroyed_ = false;
    int loadSerial_ = 0;
};

class AdSdk {
public:
    // onDone runs from the next Tick.
    static void Initialize(std::function<void()> onDone);
    static bool IsInitialized();

    static void Tick(double realSeconds);
    static double Now();

    // The interstitial overlay, shared with the secondary SDK.
    static bool ShowingOverlay();
    static void CloseOverlay();  // the overlay's close button
    static void ClickOverlay();  // a tap on the ad itself

    // For the renderer: banners loaded, not hidden and not destroyed.
    static std::vector<std::shared_ptr<BannerView>> VisibleBanners();

    // The newest load requests (at least the last 1024).
    static const std::vector<AdRequestRecord>& Requests();
    static int InterstitialShowCount();
    // The next `count` loads fail (as does setting "sdk.failLoads" at Initialize).
    static void FailNextLoads(int count);

    static void ResetForTests();

private:
    friend class BannerView;
    friend class InterstitialAd;
    template <class Ad>
    static void StartLoad(Ad& ad, AdKind kind, const AdRequest& request, const char* what);
};

}  // namespace engine

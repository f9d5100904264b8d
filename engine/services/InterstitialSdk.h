#pragma once
// Stand-in for the secondary interstitial SDK: initialise with an SDK key, load and show by ad
// unit id. Loads complete or fail after "sdk.loadDelay" seconds of real time; a shown ad goes
// up through the same full-screen overlay as the primary SDK's (AdSdk::ShowingOverlay,
// AdSdk::CloseOverlay). Every event fires from Tick. The SDK key and ad unit ids are never
// logged.
#include <string>
#include <vector>

#include "engine/services/SdkEvent.h"

namespace engine {

struct SdkConfiguration {
    bool isSuccessfullyInitialized = true;
};

struct AdInfo {
    std::string adUnitId;
    std::string networkName = "StandIn";
    std::string placement;
    double revenue = 0.0;
};

struct ErrorInfo {
    enum Code { NoFill = 204, NotInitialized = -5601, AdNotReady = -24, AlreadyShowing = -23 };
    int code = 0;
    std::string message;
};

struct InterstitialSdkRequest {
    enum class Kind { Load, Show };
    Kind kind;
    std::string adUnitId;
    bool userConsent;
    bool childDirected;
    double time;  // SDK real time (sum of Tick)
};

class InterstitialSdk {
public:
    static void SetSdkKey(const std::string& sdkKey);
    // OnSdkInitialized fires from the next Tick. Without an SDK key nothing starts.
    static void Initialize();
    static bool IsInitialized();

    // Carried by every later request. The game is for children: child-directed by default.
    static void SetConsent(bool userConsent);
    static void SetChildDirected(bool childDirected);

    // Each load ends in one Loaded or LoadFailed event.
    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    // Displayed, then Hidden when the overlay closes; FailedToDisplay when no ad is ready.
    static void ShowInterstitial(const std::string& adUnitId);

    static void Tick(double realSeconds);
    static double Now();

    using UnitEvent = SdkEvent<const std::string&, const AdInfo&>;
    static SdkEvent<const SdkConfiguration&>& OnSdkInitialized();
    static UnitEvent& OnInterstitialLoaded();
    static SdkEvent<const std::string&, const ErrorInfo&>& OnInterstitialLoadFailed();
    static SdkEvent<const std::string&, const ErrorInfo&, const AdInfo&>&
    OnInterstitialFailedToDisplay();
    static UnitEvent& OnInterstitialDisplayed();
    static UnitEvent& OnInterstitialClicked();
    static UnitEvent& OnInterstitialHidden();

    // The newest requests (at least the last 1024).
    static const std::vector<InterstitialSdkRequest>& Requests();
    static int LoadCount();
    static int ShowCount();
    // The next `count` loads fail (as does setting "sdk.failLoads" at Initialize).
    static void FailNextLoads(int count);

    // Clears every handler, request, ready ad and timer.
    static void ResetForTests();
};

}  // namespace engine

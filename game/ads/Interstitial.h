#pragma once
// The menu's persistent interstitial through the secondary SDK: an ad shows as soon as a
// requested load succeeds; failed loads retry after 2, 4, 8, 16, 32, 64, 64 ... seconds.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/services/InterstitialSdk.h"

namespace game {
using namespace engine;

class Interstitial : public Behaviour {
public:
    static Ref<Interstitial> instance;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnRemove() override;

    void InitializeInterstitialAds();
    void LoadInterstitial();
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const ErrorInfo& errorInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const ErrorInfo& errorInfo, const AdInfo& adInfo);
    void OnInterstitialDisplayedEvent(const std::string&, const AdInfo&) {}
    void OnInterstitialClickedEvent(const std::string&, const AdInfo&) {}
    void OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {}

    // The answer on the terms panel, for every later request.
    static void SetConsent(bool userConsent);

    // The wait before the reload after the n-th failed load in a row: 2^min(6, n) seconds.
    static float RetryDelay(int failures);
    int RetryAttempt() const { return retryAttempt; }

    static void Reflect(TypeBuilder<Interstitial>& t);
    static void ResetStatics();

private:
    void Unsubscribe();
    std::string adUnitId;
    int retryAttempt = 0;
    bool duplicate_ = false;
    bool handlersOn_ = false;
    int initId_ = 0, loadedId_ = 0, failedId_ = 0, displayFailId_ = 0, displayedId_ = 0, clickedId_ = 0, hiddenId_ = 0;
};

}  // namespace game

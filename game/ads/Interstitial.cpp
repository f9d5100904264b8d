/*
 * Runs the interstitial as a chain of SDK events: OnFirstFrame subscribes and initialises, the
 * initialised event adds the ad handlers, and a loaded ad is shown at once. The first load has to
 * be requested through LoadInterstitial; after that, a failed load asks again after a delay and a
 * failed display asks again directly. The handlers sit in the SDK's own event lists, so they hold
 * a Ref to this component, and OnRemove takes them out by the ids kept here.
 */
#include "game/ads/Interstitial.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Settings.h"

namespace game {

Ref<Interstitial> Interstitial::instance;

void Interstitial::ResetStatics() { instance = nullptr; }


// The shift doubles the wait: 1 failure gives 2 s, 3 give 8 s. The clamp holds it at 64 s from the
// sixth on and keeps the shift count valid, since a negative or very large one is undefined.
float Interstitial::RetryDelay(int failures) { return float(1 << std::clamp(failures, 0, 6)); }

void Interstitial::OnCreate() {
    if (instance && instance.Get() != this) {
        // The copy in a later-loaded scene: the first one keeps serving.
        duplicate_ = true;
        Destroy(object());
        return;
    }
    instance = this;
    KeepAcrossScenes(object());
    adUnitId = Settings().GetString("interstitial.adUnitId");
}

void Interstitial::OnFirstFrame() {
    if (duplicate_) return;
    Ref<Interstitial> self = this;
    // Subscribed before Initialize, so the event is caught even if the SDK raises it during that
    // call.
    initId_ = InterstitialSdk::OnSdkInitialized().Add([self](const SdkConfiguration&) {
        if (Interstitial* i = self.Get()) i->InitializeInterstitialAds();
    });
    // The key, the consent and the child flag go in before Initialize, so the SDK has them when it
    // starts.
    InterstitialSdk::SetSdkKey(Settings().GetString("interstitial.sdkKey"));
    // The player's answer on the terms panel, and always child-directed: the game is for children.
    InterstitialSdk::SetConsent(Prefs().GetInt("userConsent") != 0);
    InterstitialSdk::SetChildDirected(true);
    InterstitialSdk::Initialize();
}

void Interstitial::InitializeInterstitialAds() {
    if (handlersOn_) return;  // a second initialisation must not double every handler
    // Unsubscribe also reads this flag, to know whether the six ids below were filled in.
    handlersOn_ = true;
    Ref<Interstitial> self = this;
    loadedId_ = InterstitialSdk::OnInterstitialLoaded().Add([self](const std::string& u, const AdInfo& a) {
        if (Interstitial* i = self.Get()) i->OnInterstitialLoadedEvent(u, a);
    });
    failedId_ = InterstitialSdk::OnInterstitialLoadFailed().Add([self](const std::string& u, const ErrorInfo& e) {
        if (Interstitial* i = self.Get()) i->OnInterstitialLoadFailedEvent(u, e);
    });
    displayFailId_ = InterstitialSdk::OnInterstitialFailedToDisplay().Add([self](const std::string& u, const ErrorInfo& e, const AdInfo& a) {
        if (Interstitial* i = self.Get()) i->OnInterstitialAdFailedToDisplayEvent(u, e, a);
    });
    displayedId_ = InterstitialSdk::OnInterstitialDisplayed().Add([self](const std::string& u, const AdInfo& a) {
        if (Interstitial* i = self.Get()) i->OnInterstitialDisplayedEvent(u, a);
    });
    clickedId_ = InterstitialSdk::OnInterstitialClicked().Add([self](const std::string& u, const AdInfo& a) {
        if (Interstitial* i = self.Get()) i->OnInterstitialClickedEvent(u, a);
    });
    hiddenId_ = InterstitialSdk::OnInterstitialHidden().Add([self](const std::string& u, const AdInfo& a) {
        if (Interstitial* i = self.Get()) i->OnInterstitialHiddenEvent(u, a);
    });
}

// A call refused for lack of an answer is not remembered; the caller has to ask again later.
void Interstitial::LoadInterstitial() {
    // No ad before the terms question is answered.
    if (Prefs().GetInt("TermsShown") == 0) return;
    InterstitialSdk::LoadInterstitial(adUnitId);
}

// Static, so a new answer can be passed on without an instance; OnFirstFrame sends the stored one.
void Interstitial::SetConsent(bool userConsent) { InterstitialSdk::SetConsent(userConsent); }

void Interstitial::OnInterstitialLoadedEvent(const std::string& unit, const AdInfo&) {
    InterstitialSdk::ShowInterstitial(unit);
    // A successful load ends the run of failures, so the next failure waits 2 s again.
    retryAttempt = 0;
}

void Interstitial::OnInterstitialLoadFailedEvent(const std::string&, const ErrorInfo&) {
    // Counted before the delay is worked out, so the first failure passes 1 and waits 2 s, not 1
    // s.
    ++retryAttempt;
    CallLater(&Interstitial::LoadInterstitial, RetryDelay(retryAttempt));
}

// Reloads at once and leaves retryAttempt alone, as the growing delay is for failed loads.
void Interstitial::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) { LoadInterstitial(); }

void Interstitial::Unsubscribe() {
    // Handled apart from the other six, which exist only once the SDK has reported in. An id of 0
    // means nothing was subscribed.
    if (initId_) InterstitialSdk::OnSdkInitialized().Remove(initId_);
    if (!handlersOn_) return;
    InterstitialSdk::OnInterstitialLoaded().Remove(loadedId_);
    InterstitialSdk::OnInterstitialLoadFailed().Remove(failedId_);
    InterstitialSdk::OnInterstitialFailedToDisplay().Remove(displayFailId_);
    InterstitialSdk::OnInterstitialDisplayed().Remove(displayedId_);
    InterstitialSdk::OnInterstitialClicked().Remove(clickedId_);
    InterstitialSdk::OnInterstitialHidden().Remove(hiddenId_);
    handlersOn_ = false;
}

void Interstitial::OnRemove() {
    if (!duplicate_) Unsubscribe();
}

}  // namespace game

/*
 * Keeps one ad manager alive across scenes and drives a banner and an interstitial through the ad
 * SDK. OnCreate settles which copy survives and reads the ids; OnFirstFrame then starts the ads,
 * or leaves a routine waiting until the terms question has an answer. Each load builds a new ad
 * object, held in a static pointer, and sends the consent answer with it. showInterstitial shows
 * an ad that is ready and otherwise starts a load, so one call may only prepare the ad for a later
 * one.
 */
#include "game/ads/AdManager1.h"

#include <sstream>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Reachability.h"
#include "engine/services/Settings.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Image.h"

namespace game {

Ref<AdManager1> AdManager1::instance;
std::shared_ptr<BannerView> AdManager1::bannerView;
std::shared_ptr<InterstitialAd> AdManager1::interstitial;

void AdManager1::ResetStatics() {
    instance = nullptr;
    bannerView.reset();
    interstitial.reset();
}

void AdManager1::OnCreate() {
    if (instance && instance.Get() != this) {
        // OnActivate, OnFirstFrame and OnDebugGui check this flag, so a copy that is still called
        // after Destroy starts no ads.
        duplicate_ = true;
        Destroy(object());
        return;
    }
    KeepAcrossScenes(object());
    instance = this;
    // Ids and keys are settings, never code, and never written to the log.
    if (bannerAdId.empty()) bannerAdId = Settings().GetString("ads.bannerAdId");
    if (interstitialAdId.empty()) interstitialAdId = Settings().GetString("ads.interstitialAdId");
    if (rewardVideoAdId.empty()) rewardVideoAdId = Settings().GetString("ads.rewardVideoAdId");
    AdsGameID = Settings().GetString("ads.adsGameId");
}

void AdManager1::OnActivate() {
    if (duplicate_) return;
    int c = int(channelName);
    // Every named channel lies in 0 to 2 and clears the URL; only a number outside the enum would
    // keep it.
    if (c >= 0 && c <= 2) AllCommonUrl = "";
}

// Tells whether the question was answered, not how: a no also counts. The answer itself is
// userConsent, read in MakeRequest.
bool AdManager1::Answered() { return Prefs().GetInt("TermsShown") != 0; }

void AdManager1::OnFirstFrame() {
    if (duplicate_) return;
    object()->name = "AdManager1";
    if (Answered()) StartAds();
    else StartRoutine(StartAfterTheAnswer());
}

void AdManager1::StartAds() {
    AdSdk::Initialize([] {});
    loadInterstitial();
    showBannerAd();
}

// No banner and no ad before the terms question is answered.
Routine AdManager1::StartAfterTheAnswer() {
    // The condition reads the stored preference afresh, so the terms panel needs no link to this
    // class.
    co_await WaitUntil([] { return Answered(); });
    StartAds();
}

AdRequest AdManager1::MakeRequest() const {
    // The consent answer goes with every request, and the game is for children.
    AdRequest r;
    // Only a stored 1 is consent; with any other value the request says no.
    r.userConsent = Prefs().GetInt("userConsent") == 1;
    r.childDirected = true;
    return r;
}

void AdManager1::loadInterstitial() {
    if (!Answered()) return;
    interstitial = std::make_shared<InterstitialAd>(interstitialAdId);
    // The static pointer can keep the ad beyond this component's life, so the handlers hold a Ref
    // and test it. They are added before LoadAd so that no event goes unheard.
    Ref<AdManager1> self = this;
    interstitial->OnAdOpening.Add([self](InterstitialAd&, const AdEventArgs&) {
        if (self) self->onInterstitialEvent();
    });
    interstitial->OnAdClosed.Add([self](InterstitialAd&, const AdEventArgs&) {
        if (self) self->onInterstitialCloseEvent();
    });
    interstitial->LoadAd(MakeRequest());
}

void AdManager1::showInterstitial() {
    if (!Answered()) return;
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    else loadInterstitial();
}

void AdManager1::showBannerAd() {
    if (!Answered()) return;
    // isOnTop is read at this moment, so a change to it shows with the next call.
    bannerView = std::make_shared<BannerView>(bannerAdId, AdSize::Banner, isOnTop ? AdPosition::Top : AdPosition::Bottom);
    bannerView->LoadAd(MakeRequest());
}

void AdManager1::hideBannerAd() {
    if (bannerView) bannerView->Hide();
}

bool AdManager1::isWifi_OR_Data_Availble() {
    NetworkState r = Reachability::Current();
    return r == NetworkState::ReachableViaCarrierDataNetwork || r == NetworkState::ReachableViaLocalAreaNetwork;
}

Routine AdManager1::OpenMenuScene(float waitTime, bool IsFromXml) {
    co_await WaitSeconds(waitTime);
    // Tested after the wait, so when several calls overlap only the first to wake logs and sets
    // the flag.
    if (!IsMenuLoaded) {
        Log::Info(std::string("-------- CallToOpenMenuScene IsFromXml=") + (IsFromXml ? "True" : "False"));
        CancelCall("OpenMenuScene");
        IsMenuLoaded = true;
    }
}

void AdManager1::onInterstitialEvent() { Log::Info("OnAdLoaded event received."); }
void AdManager1::onInterstitialCloseEvent() { Log::Info("OnAdLoaded event received."); }

void AdManager1::onRewardedVideoEvent(double amount, const std::string& type) {
    std::ostringstream s;
    // The stream drops trailing zeros: 10.0 of type "coins" reads "Rewarded Video Reward: 10
    // coins".
    s << amount;
    showRewardedVideoText = "Rewarded Video Reward: " + s.str() + " " + type;
}

void AdManager1::OnDebugGui() {
    if (!isDebug || duplicate_) return;
    Gui::Button({20, 0, 100, 60}, "Load Full");
    Gui::Button({20, 80, 100, 60}, "Load Video");
    if (Gui::Button({20, 160, 100, 60}, "Show Banner")) showBannerAd();
    if (Gui::Button({200, 0, 100, 60}, "Show Full")) showInterstitial();
    Gui::Button({200, 80, 100, 60}, "Show Video");
    if (Gui::Button({200, 160, 100, 60}, "Hide Banner")) hideBannerAd();
}


}  // namespace game

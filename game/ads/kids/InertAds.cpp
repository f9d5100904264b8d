// The kids edition's ad and analytics classes. The scenes are the same in both editions, and the
// scene loader refuses unknown types (that is how a misspelt component is caught), so the ad
// components keep their names and fields here, but they do nothing: no SDK stand-in is linked,
// nothing is requested, shown or counted, and no analytics file is written.
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/services/Reachability.h"
#include "engine/ui/Image.h"
#include "game/ads/AdManager1.h"
#include "game/ads/GA_Analytics.h"
#include "game/ads/Interstitial.h"
#include "game/ads/OffBanner.h"

namespace game {

// ---- AdManager1 ------------------------------------------------------------------------------

Ref<AdManager1> AdManager1::instance;
std::shared_ptr<BannerView> AdManager1::bannerView;
std::shared_ptr<InterstitialAd> AdManager1::interstitial;

void AdManager1::ResetStatics() { instance = nullptr; }

void AdManager1::OnCreate() {
    if (!instance) instance = this;
}
void AdManager1::OnActivate() {}
void AdManager1::OnFirstFrame() {}
void AdManager1::OnDebugGui() {}
void AdManager1::loadInterstitial() {}
void AdManager1::showInterstitial() {}
void AdManager1::showBannerAd() {}
void AdManager1::hideBannerAd() {}

bool AdManager1::isWifi_OR_Data_Availble() {
    NetworkState r = Reachability::Current();
    return r == NetworkState::ReachableViaCarrierDataNetwork || r == NetworkState::ReachableViaLocalAreaNetwork;
}

Routine AdManager1::OpenMenuScene(float waitTime, bool IsFromXml) {
    co_await WaitSeconds(waitTime);
    if (!IsMenuLoaded) {
        Log::Info(std::string("-------- CallToOpenMenuScene IsFromXml=") + (IsFromXml ? "True" : "False"));
        IsMenuLoaded = true;
    }
}

void AdManager1::onInterstitialEvent() {}
void AdManager1::onInterstitialCloseEvent() {}

void AdManager1::onRewardedVideoEvent(double amount, const std::string& type) {
    std::ostringstream s;
    s << amount;
    showRewardedVideoText = "Rewarded Video Reward: " + s.str() + " " + type;
}


// ---- Interstitial ----------------------------------------------------------------------------

Ref<Interstitial> Interstitial::instance;

void Interstitial::ResetStatics() { instance = nullptr; }


float Interstitial::RetryDelay(int failures) { return float(1 << (failures < 0 ? 0 : failures > 6 ? 6 : failures)); }

void Interstitial::OnCreate() {
    if (!instance) instance = this;
}
void Interstitial::OnFirstFrame() {}
void Interstitial::OnRemove() {}
void Interstitial::InitializeInterstitialAds() {}
void Interstitial::LoadInterstitial() {}
void Interstitial::SetConsent(bool) {}
void Interstitial::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) {}
void Interstitial::OnInterstitialLoadFailedEvent(const std::string&, const ErrorInfo&) {}
void Interstitial::OnInterstitialAdFailedToDisplayEvent(const std::string&, const ErrorInfo&, const AdInfo&) {}

// ---- OffBanner -------------------------------------------------------------------------------

void OffBanner::OnFirstFrame() {}

// ---- GA_Analytics ----------------------------------------------------------------------------

bool GA_Analytics::Counting() { return false; }
void GA_Analytics::Start() {}
void GA_Analytics::LogScreen(const std::string&) {}
void GA_Analytics::LogEvent(const std::string&, const std::string&, int) {}
void GA_Analytics::GamePlayStart(int) {}
void GA_Analytics::GamePlayComplete(int) {}
void GA_Analytics::GamePlayFail(int) {}
void GA_Analytics::AddVirtualCurrency(const std::string&, float, const std::string&) {}
void GA_Analytics::RemoveVirtualCurrency(const std::string&, float, const std::string&, const std::string&) {}

}  // namespace game

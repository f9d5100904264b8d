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

void AdManager1::Reflect(TypeBuilder<AdManager1>& t) {
    t.Field("forreward", &AdManager1::forreward);
    t.Field("AllCommonUrl", &AdManager1::AllCommonUrl);
    t.Field("IsPortrait", &AdManager1::IsPortrait);
    t.Field("IsMenuLoaded", &AdManager1::IsMenuLoaded);
    t.Field("Hint", &AdManager1::Hint);
    t.Field("count", &AdManager1::count);
    t.Field("MgImgList", &AdManager1::MgImgList);
    t.Field("MgImgLinkList", &AdManager1::MgImgLinkList);
    t.Field("MgLinkToList", &AdManager1::MgLinkToList);
    t.Field("Iconlist", &AdManager1::Iconlist);
    t.Field("IconLinkList", &AdManager1::IconLinkList);
    t.Field("IconToList", &AdManager1::IconToList);
    t.Field("LandList", &AdManager1::LandList);
    t.Field("LandLinkList", &AdManager1::LandLinkList);
    t.Field("LandToList", &AdManager1::LandToList);
    t.Field("IconLoaded", &AdManager1::IconLoaded);
    t.Field("channelName", &AdManager1::channelName);
    t.Field("bannerAdId", &AdManager1::bannerAdId);
    t.Field("interstitialAdId", &AdManager1::interstitialAdId);
    t.Field("rewardVideoAdId", &AdManager1::rewardVideoAdId);
    t.Field("isDebug", &AdManager1::isDebug);
    t.Field("isOnTop", &AdManager1::isOnTop);
    t.Field("adscount", &AdManager1::adscount);
    t.Method("loadInterstitial", &AdManager1::loadInterstitial);
    t.Method("showInterstitial", &AdManager1::showInterstitial);
    t.Method("showBannerAd", &AdManager1::showBannerAd);
    t.Method("hideBannerAd", &AdManager1::hideBannerAd);
    t.Method("loadRewardVideo", &AdManager1::loadRewardVideo);
    t.Method("showRewardVideo", &AdManager1::showRewardVideo);
    t.Method("showBiGPromot", &AdManager1::showBiGPromot);
    t.Method("showadPromo", &AdManager1::showadPromo);
    t.Method("OpenMenuScene", &AdManager1::OpenMenuSceneNoArgs);
}

// ---- Interstitial ----------------------------------------------------------------------------

Ref<Interstitial> Interstitial::instance;

void Interstitial::ResetStatics() { instance = nullptr; }

void Interstitial::Reflect(TypeBuilder<Interstitial>& t) {
    t.Method("LoadInterstitial", &Interstitial::LoadInterstitial);
    t.Method("InitializeInterstitialAds", &Interstitial::InitializeInterstitialAds);
}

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

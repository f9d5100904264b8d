/*
 * Lists the members that scenes may reach by name on the two ad components. Statics such as
 * instance and private state such as duplicate_ are left out, so a scene cannot set them.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdManager1.h"
#include "game/ads/Interstitial.h"

// What scenes may set and call on the ad components: one table for both editions, so a scene
// that loads with ads loads the same without them.
namespace game {

// Each string repeats the member's spelling, odd ones included, except for OpenMenuScene at the
// end. Scenes depend on the string, so a member can be renamed in C++ as long as its string stays.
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
    // The name leads to the method without parameters, not to the routine that takes a wait and a
    // flag. A scene call therefore runs an empty body and leaves IsMenuLoaded alone.
    t.Method("OpenMenuScene", &AdManager1::OpenMenuSceneNoArgs);
}

// No fields are listed, as the ad unit id comes from the settings and not from the scene.
void Interstitial::Reflect(TypeBuilder<Interstitial>& t) {
    t.Method("LoadInterstitial", &Interstitial::LoadInterstitial);
    t.Method("InitializeInterstitialAds", &Interstitial::InitializeInterstitialAds);
}

}  // namespace game

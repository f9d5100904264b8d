/*
 * Declares the ad manager component, whose public settings scenes fill in through Reflect. The
 * banner and interstitial are static, so they belong to the class and not to one instance, and
 * instance and duplicate_ together keep a single copy at work. Other code uses the load, show and
 * hide calls, while StartAds stays private because the terms check has to come before it.
 */
#pragma once
// The persistent ad manager: a banner and interstitials through the primary ad SDK.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/services/AdSdk.h"

namespace engine {
class Image;
}

namespace game {
using namespace engine;

// OnActivate compares these as integers against 0 to 2, so a new channel falls outside that test
// until the range there is widened.
enum class ChannelName { Channel0 = 0, Channel1 = 1, Channel2 = 2 };

class AdManager1 : public Behaviour {
public:
    bool forreward = false;
    std::string AllCommonUrl;
    bool IsPortrait = false;
    bool IsMenuLoaded = false;
    bool Hint = false;
    int count = 0;
    std::vector<Ref<Image>> MgImgList;
    std::vector<std::string> MgImgLinkList;
    std::vector<std::string> MgLinkToList;
    std::vector<Ref<Image>> Iconlist;
    std::vector<std::string> IconLinkList;
    std::vector<std::string> IconToList;
    std::vector<Ref<Image>> LandList;
    std::vector<std::string> LandLinkList;
    std::vector<std::string> LandToList;
    // Set by the first copy's OnCreate; null before that and after ResetStatics.
    static Ref<AdManager1> instance;
    bool IconLoaded = false;
    ChannelName channelName = ChannelName::Channel0;
    // Ad unit ids: empty in a scene means "take the one from the settings file".
    std::string bannerAdId;
    std::string interstitialAdId;
    std::string rewardVideoAdId;
    bool isDebug = false;
    bool isOnTop = false;
    int adscount = 0;

    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
    void OnDebugGui() override;

    void loadInterstitial();
    void showInterstitial();
    void showBannerAd();
    void hideBannerAd();
    // This method and the three after it have empty bodies, but Reflect binds them by name, so
    // scene calls to them still resolve.
    void loadRewardVideo() {}
    void showRewardVideo() {}
    void showBiGPromot() {}
    void showadPromo() {}
    bool isWifi_OR_Data_Availble();
    Routine OpenMenuScene(float waitTime, bool IsFromXml);
    void OpenMenuSceneNoArgs() {}  // the name a delayed call would cancel; nothing schedules it
    void onInterstitialEvent();
    void onInterstitialCloseEvent();
    void onBannerEvent(const std::string& eventName, const std::string& msg) {}
    void onadclosed() {}
    void onRewardedVideoEvent(double amount, const std::string& type);
    const std::string& ShowRewardedVideoText() const { return showRewardedVideoText; }

    // Null until the first banner or interstitial is requested, then replaced by each new one.
    static std::shared_ptr<BannerView> bannerView;
    static std::shared_ptr<InterstitialAd> interstitial;
    static void Reflect(TypeBuilder<AdManager1>& t);
    static void ResetStatics();

private:
    void StartAds();
    Routine StartAfterTheAnswer();
    static bool Answered();
    AdRequest MakeRequest() const;
    bool IsMenuAdOpened = false;
    // The initial text stands until onRewardedVideoEvent replaces it.
    std::string showRewardedVideoText = "Show Rewarded Video";
    std::string AdsGameID;
    bool duplicate_ = false;
};

}  // namespace game

// Ad unit ids and SDK keys are secrets of the publisher: no service may write them to the log.
#include <memory>

#include "engine/core/Log.h"
#include "engine/services/AdSdk.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/InterstitialSdk.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Settings.h"
#include "engine/services/UrlOpener.h"
#include "tests/engine/services/ServicesFixture.h"

namespace engine {
namespace {

// One run through every service with distinctive ids and keys, misuse included so that lines
// are written: none of those values may reach the log, and the keys not the analytics file.
class NoSecretsTest : public testing::ServicesTest {
protected:
    void UseEveryService();
    const std::vector<std::string> secrets = {"BANNER-ID-7731", "INTER-ID-7732", "MENU-UNIT-7733",
                                              "SDK-KEY-7734", "GAME-KEY-7735", "SECRET-KEY-7736"};
};

void NoSecretsTest::UseEveryService() {
    ASSERT_TRUE(Settings().LoadFromText(
        R"({"ads": {"bannerAdId": "BANNER-ID-7731", "interstitialAdId": "INTER-ID-7732"},
            "interstitial": {"adUnitId": "MENU-UNIT-7733", "sdkKey": "SDK-KEY-7734"},
            "analytics": {"gameKey": "GAME-KEY-7735", "secretKey": "SECRET-KEY-7736"},
            "sdk": {"loadDelay": 0, "failLoads": 1, "autoCloseSeconds": 0.1}})",
        "settings.json"));
    Settings().GetNumber("ads.bannerAdId");    // wrong type: logs the path only
    Settings().GetNumber("interstitial.sdkKey");

    AnalyticsSdk::Initialize(Settings().GetString("analytics.gameKey"),
                             Settings().GetString("analytics.secretKey"));
    AnalyticsSdk::AddDesignEvent("LogScreen:Main Menu");

    AdSdk::Initialize(nullptr);
    auto banner = std::make_shared<BannerView>(Settings().GetString("ads.bannerAdId"),
                                               AdSize::Banner, AdPosition::Top);
    banner->LoadAd(AdRequest{});
    auto inter = std::make_shared<InterstitialAd>(Settings().GetString("ads.interstitialAdId"));
    inter->Show();  // misuse: nothing loaded
    inter->LoadAd(AdRequest{});
    InterstitialAd unshared(Settings().GetString("ads.interstitialAdId"));
    unshared.LoadAd(AdRequest{});  // misuse: not shared-owned

    const std::string unit = Settings().GetString("interstitial.adUnitId");
    InterstitialSdk::LoadInterstitial(unit);  // misuse: before Initialize
    InterstitialSdk::SetSdkKey(Settings().GetString("interstitial.sdkKey"));
    InterstitialSdk::Initialize();
    for (int i = 0; i < 30; ++i) {
        AdSdk::Tick(1.0 / 60);
        InterstitialSdk::Tick(1.0 / 60);
        if (inter->IsLoaded()) inter->Show();
        InterstitialSdk::LoadInterstitial(unit);
        InterstitialSdk::ShowInterstitial(unit);
    }
    UrlOpener::SetBackend([](const std::string&) {});
    UrlOpener::OpenUrl("javascript:" + secrets[0]);
    PrefsStore store;
    store.SetInt(secrets[1].substr(0, 5), 1);  // misuse: before Open
}

TEST_F(NoSecretsTest, IdsOrKeysNeverReachTheLog) {
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(UseEveryService());
    ASSERT_GE(log.Lines().size(), 7u);
    for (const std::string& line : log.Lines())
        for (const std::string& s : secrets) EXPECT_EQ(line.find(s), std::string::npos) << line;
}

TEST_F(NoSecretsTest, KeysNeverReachTheAnalyticsFile) {
    ASSERT_NO_FATAL_FAILURE(UseEveryService());
    const std::string file = testing::ReadFile(dir_ / "analytics.jsonl");
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(file.find("GAME-KEY"), std::string::npos);
    EXPECT_EQ(file.find("SECRET-KEY"), std::string::npos);
}

}  // namespace
}  // namespace engine

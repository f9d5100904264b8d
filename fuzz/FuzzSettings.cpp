// The bytes as the settings file (assets/settings.json), loaded into the game's settings and read
// the way the game and the SDK stand-ins read them. The file holds ad ids and keys that must
// never reach the log, so the target also checks that what loading logs does not depend on what
// the file's string values say: the same file with every letter and digit inside them replaced
// must log exactly the same lines.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/Reachability.h"
#include "engine/services/Settings.h"
#include "engine/services/StandInSettings.h"
#include "fuzz/FuzzLog.h"

namespace {

using namespace engine;

// Every path the game, the ad and analytics stand-ins and the URL buttons read, and a few that
// no file should trip over.
constexpr const char* kPaths[] = {
    "ads.bannerAdId", "ads.interstitialAdId", "ads.rewardVideoAdId", "ads.adsGameId", "interstitial.adUnitId",
    "interstitial.sdkKey", "analytics.gameKey", "analytics.secretKey", "urls.store", "urls.storeApp",
    "urls.developer", "urls.developerApp", "urls.social", "urls.youtube", "urls.facebook", "sdk.loadDelay",
    "sdk.failLoads", "sdk.autoCloseSeconds", "sdk.reachability", "", ".", "ads.", ".ads", "ads..bannerAdId",
    "sdk.loadDelay.more"};

// Letters and digits inside JSON string values become 'x'; escapes and everything outside strings
// stay, so the file parses (or fails) in exactly the same way and at the same place. Object keys
// (a string followed by ':') stay too: they are the names the game reads, and a line may name one.
std::string MaskStrings(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '"') continue;
        size_t end = i + 1;
        while (end < out.size() && out[end] != '"') end += out[end] == '\\' ? 2 : 1;
        size_t after = end + 1;
        while (after < out.size() && std::isspace(static_cast<unsigned char>(out[after]))) ++after;
        const bool key = after < out.size() && out[after] == ':';
        for (size_t j = i + 1; !key && j < end && j < out.size(); ++j) {
            const unsigned char c = static_cast<unsigned char>(out[j]);
            if (c == '\\') j += (j + 1 < out.size() && out[j + 1] == 'u') ? 5 : 1;
            else if (c < 0x80 && std::isalnum(c)) out[j] = 'x';
        }
        i = end;
    }
    return out;
}

std::vector<std::string> LoadLines(const std::string& text) {
    LogCapture log;
    Settings().LoadFromText(text, "settings.json");
    return log.Lines();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LogOnlyWhenAsked();
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::vector<std::string> masked = LoadLines(MaskStrings(text));
    const std::vector<std::string> lines = LoadLines(text);
    if (lines != masked) {
        std::fprintf(stderr, "fuzz: loading the settings logs text from inside the file's strings:\n");
        for (const std::string& l : lines) std::fprintf(stderr, "  %s\n", l.c_str());
        std::fprintf(stderr, "with the strings masked:\n");
        for (const std::string& l : masked) std::fprintf(stderr, "  %s\n", l.c_str());
        std::abort();
    }

    for (const char* path : kPaths) {
        (void)Settings().Has(path);
        (void)Settings().GetString(path, "default");
        (void)Settings().GetNumber(path, 1.0);
    }
    (void)standin::LoadDelaySeconds();
    (void)standin::AutoCloseSeconds();
    (void)standin::FailLoads();
    Reachability::ResetForTests();
    (void)Reachability::Current();
    SettingsFile::ResetForTests();
    return 0;
}

/*
 * Passes screen, event, progress and currency reports to the analytics SDK, each behind the same
 * Counting test. The test reads the stored answers on every call, so a changed answer counts from
 * the next report on. Only Start initialises the SDK; the reporting methods leave that to it.
 */
#include "game/ads/GA_Analytics.h"

#include "engine/services/AnalyticsSdk.h"
#include "engine/services/PrefsStore.h"
#include "engine/services/Settings.h"

namespace game {
using namespace engine;

// Both must hold: TermsShown 1 with userConsent 0 is a no, and TermsShown 0 is an open question
// whatever userConsent says.
bool GA_Analytics::Counting() { return Prefs().GetInt("TermsShown") != 0 && Prefs().GetInt("userConsent") == 1; }

void GA_Analytics::Start() {
    if (!Counting() || AnalyticsSdk::IsInitialized()) return;
    AnalyticsSdk::Initialize(Settings().GetString("analytics.gameKey"), Settings().GetString("analytics.secretKey"));
}

void GA_Analytics::LogScreen(const std::string& ScreenName) {
    if (!Counting()) return;
    AnalyticsSdk::AddDesignEvent("LogScreen:" + ScreenName);
}

void GA_Analytics::LogEvent(const std::string& EventType, const std::string& EventName, int Value) {
    if (!Counting()) return;
    // Type "Shop", name "Open" and value 3 give "Shop:Open:3", so a colon inside a part would read
    // as one more part.
    AnalyticsSdk::AddDesignEvent(EventType + ":" + EventName + ":" + std::to_string(Value));
}

void GA_Analytics::GamePlayStart(int currentLevel) {
    if (!Counting()) return;
    // The three GamePlay methods differ only in status, so a level's begin and end carry matching
    // labels.
    AnalyticsSdk::AddProgressionEvent(ProgressionStatus::Begin, "GamePlay", "level", std::to_string(currentLevel), currentLevel);
}
void GA_Analytics::GamePlayComplete(int currentLevel) {
    if (!Counting()) return;
    AnalyticsSdk::AddProgressionEvent(ProgressionStatus::Complete, "GamePlay", "level", std::to_string(currentLevel), currentLevel);
}
void GA_Analytics::GamePlayFail(int currentLevel) {
    if (!Counting()) return;
    AnalyticsSdk::AddProgressionEvent(ProgressionStatus::Fail, "GamePlay", "level", std::to_string(currentLevel), currentLevel);
}

void GA_Analytics::AddVirtualCurrency(const std::string& currencyType, float amountToAdd, const std::string& sourceType) {
    if (!Counting()) return;
    // Source or Sink gives the direction, not the sign of the amount.
    AnalyticsSdk::AddResourceEvent(ResourceFlow::Source, currencyType, amountToAdd, sourceType, "");
}

void GA_Analytics::RemoveVirtualCurrency(const std::string& currencyType, float amountToRemove, const std::string& itemCategory,
                                         const std::string& itemName) {
    if (!Counting()) return;
    AnalyticsSdk::AddResourceEvent(ResourceFlow::Sink, currencyType, amountToRemove, itemCategory, itemName);
}

}  // namespace game

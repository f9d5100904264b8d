#include "game/ads/GA_Analytics.h"

#include "engine/services/AnalyticsSdk.h"

namespace game {
using namespace engine;

void GA_Analytics::LogScreen(const std::string& ScreenName) { AnalyticsSdk::AddDesignEvent("LogScreen:" + ScreenName); }

void GA_Analytics::LogEvent(const std::string& EventType, const std::string& EventName, int Value) {
    AnalyticsSdk::AddDesignEvent(EventType + ":" + EventName + ":" + std::to_string(Value));
}

void GA_Analytics::GamePlayStart(int currentLevel) {
    AnalyticsSdk::AddProgressionEvent(ProgressionStatus::Begin, "GamePlay", "level", std::to_string(currentLevel), currentLevel);
}
void GA_Analytics::GamePlayComplete(int currentLevel) {
    AnalyticsSdk::AddProgressionEvent(ProgressionStatus::Complete, "GamePlay", "level", std::to_string(currentLevel), currentLevel);
}
void GA_Analytics::GamePlayFail(int currentLevel) {
    AnalyticsSdk::AddProgressionEvent(ProgressionStatus::Fail, "GamePlay", "level", std::to_string(currentLevel), currentLevel);
}

void GA_Analytics::AddVirtualCurrency(const std::string& currencyType, float amountToAdd, const std::string& sourceType) {
    AnalyticsSdk::AddResourceEvent(ResourceFlow::Source, currencyType, amountToAdd, sourceType, "");
}

void GA_Analytics::RemoveVirtualCurrency(const std::string& currencyType, float amountToRemove, const std::string& itemCategory,
                                         const std::string& itemName) {
    AnalyticsSdk::AddResourceEvent(ResourceFlow::Sink, currencyType, amountToRemove, itemCategory, itemName);
}

}  // namespace game

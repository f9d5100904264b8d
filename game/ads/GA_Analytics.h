#pragma once
// Turns the game's screen and progress events into analytics events. No state of its own.
#include <string>

namespace game {

struct GA_Analytics {
    // Screens are counted only after a grown-up said yes on the terms panel; after no, or
    // before the answer, nothing is sent and no analytics file is written.
    static bool Counting();
    // Starts the analytics SDK once counting is allowed (the consent screen calls it).
    static void Start();
    static void LogScreen(const std::string& ScreenName);
    static void LogEvent(const std::string& EventType, const std::string& EventName, int Value);
    static void GamePlayStart(int currentLevel);
    static void GamePlayComplete(int currentLevel);
    static void GamePlayFail(int currentLevel);
    static void AddVirtualCurrency(const std::string& currencyType, float amountToAdd, const std::string& sourceType);
    static void RemoveVirtualCurrency(const std::string& currencyType, float amountToRemove, const std::string& itemCategory,
                                      const std::string& itemName);
};

}  // namespace game

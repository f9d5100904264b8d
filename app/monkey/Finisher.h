#pragma once
// Proves the game can still be finished after the monkey: from wherever the game was left, it
// finds its way to the level selection by tapping what a child would tap (close the panel, the
// pause button, the main menu, play), chooses a day there, and lets the autoplay play that day
// to its level-complete panel.
#include <string>

#include "app/autoplay/PlayGamesPlayer.h"
#include "app/autoplay/QuizPlayer.h"
#include "engine/core/Math.h"

namespace schoolday {

class Hands;
class Sight;

struct FinishResult {
    bool completed = false;
    std::string reason;     // why not, when not
    long menuFrames = 0;    // frames spent getting to the day
    double dayGameSeconds = 0;
};

class Finisher {
public:
    Finisher(Hands& hands, Sight& sight) : hands_(hands), sight_(sight) {}
    FinishResult Run(int day);

    long budgetFrames = 60L * 180;  // to reach the day through the menus
    long taps = 0;

private:
    bool ToLevelSelection(std::string* why);
    bool ToDay(int day, std::string* why);
    void Frame();
    void TapAt(float x, float y);
    bool TapFirst(std::initializer_list<const char*> names);
    void TapCloseOfAd();
    std::string OnScreen();  // what the screen offers, for a report
    // Drags the next piece of an open puzzle to its place; false when no puzzle is open.
    bool SolvePuzzle();
    Hands& hands_;
    Sight& sight_;
    QuizPlayState quiz_;
    PlayGamesPlayer games_;
    long frames_ = 0;
    unsigned fallback_ = 0;
    int dragStep_ = 0;  // 0 idle, 1 pressed, 2 moved
    engine::Vec2 dragTo_{0};
};

}  // namespace schoolday

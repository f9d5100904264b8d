#pragma once
// Tells a stuck game from a busy one. Fed one set of facts per frame; a condition that would
// keep a child from going on is reported once it has lasted past its limit (counted in frames,
// since game time itself may be what stopped).
#include <string>

namespace schoolday {

struct ScreenFacts {
    std::string scene;
    bool loading = false;        // a scene load was asked for and has not taken effect
    float timeScale = 1;
    bool frozenPanelUp = false;  // a panel that stops game time on purpose is open (pause, objective, fail,
                                 // complete) and a control on it can be used
    bool overlay = false;        // an ad covers the screen (its close button is always there)
    int targets = 0;             // on-screen elements that answer a finger
    int usable = 0;              // of those, reachable and not disabled
    bool fadeUp = false;         // the screen fade's image is up
    double wallSeconds = 0;      // a steady clock: a load's worker tasks take real time
};

struct WatchLimits {
    long noControl = 60 * 60;  // frames with nothing a finger can use
    long frozen = 15 * 60;     // frames at time scale 0 with no panel that explains it
    long fade = 30 * 60;       // frames with the screen fade up
    long load = 30 * 60;       // frames a scene load may take ...
    double loadWall = 30;      // ... and real seconds, both, since a headless frame takes far less than 1/60 s
    long overlay = 120 * 60;   // frames an ad may stay up while the monkey taps at it
};

class StuckWatch {
public:
    explicit StuckWatch(WatchLimits limits = {}) : limits_(limits) {}
    // Empty while play can go on; else what is stuck, once it has lasted past its limit.
    std::string Observe(const ScreenFacts& f);
    // A new start (the game was started again, or the finisher took over).
    void Restart();
    const WatchLimits& Limits() const { return limits_; }

private:
    // Frames each condition has held without a break; 0 when it does not hold.
    long noControl_ = 0, frozen_ = 0, fade_ = 0, load_ = 0, overlay_ = 0;
    double loadSince_ = 0;
    WatchLimits limits_;
};

}  // namespace schoolday

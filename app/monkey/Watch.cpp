/*
 * Counts, for each way a game can hang, the frames in a row it has held, and words a report for
 * the first count past its limit. Observe must run once per frame, as limits are counted in calls.
 * A test that returns leaves the later counters untouched.
 */
#include "app/monkey/Watch.h"

namespace schoolday {
namespace {
long Count(long& n, bool holds) { return n = holds ? n + 1 : 0; }
// Assumes 60 frames a second and drops the remainder: 119 frames read as 1 s.
std::string Seconds(long frames) { return std::to_string(frames / 60) + " s"; }
}  // namespace

void StuckWatch::Restart() {
    noControl_ = frozen_ = fade_ = load_ = overlay_ = 0;
}

std::string StuckWatch::Observe(const ScreenFacts& f) {
    const std::string where = "'" + f.scene + "'";
    // While a load is under way nothing needs to be tappable; it must end, though.
    if (Count(load_, f.loading) == 1) loadSince_ = f.wallSeconds;
    // With the default limits, 5000 headless frames in 3 real seconds report nothing.
    if (load_ > limits_.load && f.wallSeconds - loadSince_ > limits_.loadWall)
        return "the scene load from " + where + " has not finished in " + Seconds(load_) + " (" +
               std::to_string(int(f.wallSeconds - loadSince_)) + " s of real time)";
    if (Count(overlay_, f.overlay) > limits_.overlay)
        return "an ad has covered " + where + " for " + Seconds(overlay_) + " though its close button was tapped";
    if (Count(fade_, f.fadeUp) > limits_.fade) return "the screen fade over " + where + " has not ended in " + Seconds(fade_);
    if (Count(frozen_, f.timeScale == 0 && !f.frozenPanelUp && !f.loading && !f.overlay) > limits_.frozen)
        return "game time has stood still in " + where + " for " + Seconds(frozen_) +
               " with no usable control on a pause, objective, fail or complete panel";
    if (Count(noControl_, f.usable == 0 && !f.loading && !f.overlay) > limits_.noControl) {
        if (f.targets > 0)
            return where + " has had " + std::to_string(f.targets) + " controls for " + Seconds(noControl_) +
                   ", every one covered or disabled: input is blocked";
        return where + " has had nothing to tap or drag for " + Seconds(noControl_);
    }
    return {};
}

}  // namespace schoolday

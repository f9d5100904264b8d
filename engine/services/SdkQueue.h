#pragma once
// The clock and event queue of one SDK stand-in. Requests schedule work here; Tick advances
// the clock and runs what came due, so no handler ever runs inside the call that caused it.
#include <functional>
#include <vector>

namespace engine {

class SdkQueue {
public:
    // Runs fn from the first Tick at which `seconds` of real time have passed (0: next Tick).
    void After(double seconds, std::function<void()> fn);
    // Runs fn from the next Tick, behind everything already queued.
    void Next(std::function<void()> fn);
    // Advances the clock and queues what came due, the longest due first.
    void Advance(double realSeconds);
    // Runs what is queued. Work queued while it runs waits for the next Tick.
    void Drain();
    void Clear();
    double Now() const { return clock_; }

private:
    struct Timed {
        double remaining;
        std::function<void()> fn;
    };
    double clock_ = 0.0;
    std::vector<Timed> timed_;
    std::vector<std::function<void()>> ready_;
};

}  // namespace engine

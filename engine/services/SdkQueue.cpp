/*
 * Runs callbacks later in two steps: Advance counts timers down and queues the due ones behind
 * those from Next, and Drain runs that queue.
 */
#include "engine/services/SdkQueue.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {

// Timers are counted down by summed frame times; this absorbs their rounding.
constexpr double kDueEpsilon = 1e-9;

void SdkQueue::After(double seconds, std::function<void()> fn) {
    timed_.push_back({seconds, std::move(fn)});
}

void SdkQueue::Next(std::function<void()> fn) { ready_.push_back(std::move(fn)); }

void SdkQueue::Advance(double realSeconds) {
    assert(std::isfinite(realSeconds) && realSeconds >= 0.0 && "frame time must be >= 0");
    if (!std::isfinite(realSeconds) || realSeconds < 0.0) realSeconds = 0.0;
    clock_ += realSeconds;
    std::vector<Timed> due;
    for (auto it = timed_.begin(); it != timed_.end();) {
        it->remaining -= realSeconds;
        if (it->remaining <= kDueEpsilon) {
            due.push_back(std::move(*it));
            it = timed_.erase(it);
        } else {
            ++it;
        }
    }
    // The most overdue goes first: timers of 0.10 and 0.05 after a 0.20 frame stand at -0.10 and
    // -0.15, so the second leads; ties keep their order.
    std::stable_sort(due.begin(), due.end(),
                     [](const Timed& a, const Timed& b) { return a.remaining < b.remaining; });
    for (Timed& t : due) ready_.push_back(std::move(t.fn));
}

void SdkQueue::Drain() {
    // The batch is moved out so that a callback may call Next during the loop; what it adds waits
    // for the next Drain.
    std::vector<std::function<void()>> ready = std::move(ready_);
    ready_.clear();
    for (auto& fn : ready) fn();
}

void SdkQueue::Clear() { *this = SdkQueue{}; }

}  // namespace engine

#pragma once
// What the scheduler keeps: the state of a started step routine and of a delayed call. The
// scheduler itself runs inside the frame (Scheduler.cpp); behaviours reach it through
// Behaviour::StartRoutine and Behaviour::CallLater.
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class Component;
struct MethodRecord;

struct RoutineState {
    Routine::Handle handle{};
    Ref<Component> owner;
    uint64_t id = 0;
    WaitKind kind = WaitKind::None;
    double until = 0;
    long frame = 0;       // frame in which it suspended
    long fixedStep = 0;   // physics step in which it suspended
    std::function<bool()> cond;
    RoutineRef other;
    bool running = false;  // inside resume: stopping only marks it
    bool stopped = false;
    bool done = false;
};

// What a delayed call runs: an operation registered by name (scene bindings), or a member of
// the behaviour named in C++. Both empty: any call of the owner (cancel all, any pending).
struct DelayedTarget {
    const MethodRecord* method = nullptr;
    void (Behaviour::*op)() = nullptr;
    bool Any() const { return !method && !op; }
    bool Matches(const DelayedTarget& t) const { return t.Any() || (t.method ? method == t.method : op == t.op); }
};

struct DelayedCall {
    Ref<Component> owner;
    DelayedTarget target;
    double due = 0;
    double interval = 0;
    bool repeating = false;
    bool cancelled = false;
};

}  // namespace engine

#pragma once
// Registration of the balloon quiz, the picture puzzle and freeze tag, with their task
// bindings on the day's sequencer. Idempotent.
#include "engine/core/Behaviour.h"

namespace game {
using namespace engine;

void RegisterPlayGamesTypes();

// Bell, 1 s, stand up, controls back (the puzzle: 1 s before, and the orbit camera back).
Routine FinishSeated(bool puzzle);

// Holds a seated task's finished condition until its finishing steps have run on `host`.
struct FinishGate {
    RoutineRef run;
    bool started = false;
    bool Passed(bool flag, Behaviour& host, bool puzzle);

private:
    Ref<Behaviour> host_;
};

}  // namespace game

#pragma once
// The base of the game's behaviour classes: a component with step routines and delayed calls.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour : public Component {
public:
    // Runs the routine at once up to its first wait. It belongs to this behaviour: it ends when
    // the behaviour's object is deactivated or destroyed, or on StopRoutine/StopAllRoutines.
    RoutineRef StartRoutine(Routine r);
    void StopRoutine(RoutineRef r);
    void StopAllRoutines();

    // Delayed calls of this behaviour's own registered operations, by name, in game time.
    void CallLater(std::string_view method, float delay);
    void CallRepeating(std::string_view method, float delay, float repeatRate);
    void CancelCall();
    void CancelCall(std::string_view method);
    bool IsCallPending() const;
    bool IsCallPending(std::string_view method) const;
};

}  // namespace engine

#pragma once
// The base of the game's behaviour classes: a component with step routines and delayed calls.
#include <string_view>
#include <type_traits>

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

    // Delayed calls of this behaviour's own operations, in game time. They run while the object
    // is inactive and die with the behaviour. From C++ name the member (the compiler checks it):
    //   CallLater(&Puzzle::TurnOffLook, 2);
    using Operation = void (Behaviour::*)();
    template <class T>
    void CallLater(void (T::*op)(), float delay) { Schedule(Cast(op), delay, 0, false); }
    template <class T>
    void CallRepeating(void (T::*op)(), float delay, float repeatRate) { Schedule(Cast(op), delay, repeatRate, true); }
    template <class T>
    void CancelCall(void (T::*op)()) { CancelOperation(Cast(op)); }
    template <class T>
    bool IsCallPending(void (T::*op)()) const { return OperationPending(Cast(op)); }
    void CancelCall();
    bool IsCallPending() const;

    // By the name a type registered, for what scene files bind; an unknown name is one warning.
    void CallLater(std::string_view method, float delay);
    void CallRepeating(std::string_view method, float delay, float repeatRate);
    void CancelCall(std::string_view method);
    bool IsCallPending(std::string_view method) const;

private:
    template <class T>
    static Operation Cast(void (T::*op)()) {
        static_assert(std::is_base_of_v<Behaviour, T>, "a delayed call names an operation of a behaviour");
        return static_cast<Operation>(op);
    }
    void Schedule(Operation op, float delay, float repeatRate, bool repeating);
    void CancelOperation(Operation op);
    bool OperationPending(Operation op) const;
};

}  // namespace engine

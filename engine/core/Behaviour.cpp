/*
 * Passes a behaviour's routines and delayed calls on to the World, with the behaviour itself as
 * their owner. A delayed call travels as a DelayedTarget, which carries either a method record
 * looked up by name or a member pointer, the other slot being null. The overloads without a method
 * pass a target with neither.
 */
#include "engine/core/Behaviour.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/core/TypeRecord.h"

namespace engine {

RoutineRef Behaviour::StartRoutine(Routine r) { return World::Get().StartRoutine(this, std::move(r)); }
void Behaviour::StopRoutine(RoutineRef r) {
    // An empty reference, or a routine owned by another behaviour, is ignored, so a behaviour can
    // stop only its own.
    if (r.state && r.state->owner.Get() == this) World::Get().StopRoutine(r);
}
void Behaviour::StopAllRoutines() { World::Get().StopRoutinesOf(this); }

namespace {
// Every call by name says so when the name is unknown: a typo would otherwise cancel nothing, or
// report nothing pending, without a word.
const MethodRecord* ResolveCall(const Behaviour* b, const char* call, std::string_view method) {
    // A component without a type record is treated like an unknown name: null comes back after the
    // warning, and the callers then leave the World alone.
    const MethodRecord* m = b->Type() ? b->Type()->FindMethod(method, ArgKind::None) : nullptr;
    if (!m)
        Log::Warning(std::string(call) + ": '" + b->TypeName() + "' on '" + b->name() + "' has no operation '" +
                     std::string(method) + "' without arguments; register it with the type");
    return m;
}
}  // namespace

void Behaviour::Schedule(Operation op, float delay, float repeatRate, bool repeating) {
    // The member-pointer templates in the header for both single and repeating calls end here.
    World::Get().ScheduleCall(this, DelayedTarget{nullptr, op}, delay, repeatRate, repeating);
}
void Behaviour::CancelOperation(Operation op) { World::Get().CancelCall(this, DelayedTarget{nullptr, op}); }
bool Behaviour::OperationPending(Operation op) const { return World::Get().IsCallPending(this, DelayedTarget{nullptr, op}); }

void Behaviour::CallLater(std::string_view method, float delay) {
    // A single call passes 0 as its repeat rate and false for repeating.
    if (const MethodRecord* m = ResolveCall(this, "CallLater", method)) World::Get().ScheduleCall(this, DelayedTarget{m, nullptr}, delay, 0, false);
}

void Behaviour::CallRepeating(std::string_view method, float delay, float repeatRate) {
    if (const MethodRecord* m = ResolveCall(this, "CallRepeating", method))
        World::Get().ScheduleCall(this, DelayedTarget{m, nullptr}, delay, repeatRate, true);
}

void Behaviour::CancelCall() { World::Get().CancelCall(this, DelayedTarget{}); }

void Behaviour::CancelCall(std::string_view method) {
    if (const MethodRecord* m = ResolveCall(this, "CancelCall", method)) World::Get().CancelCall(this, DelayedTarget{m, nullptr});
}

bool Behaviour::IsCallPending() const { return World::Get().IsCallPending(this, DelayedTarget{}); }

bool Behaviour::IsCallPending(std::string_view method) const {
    const MethodRecord* m = ResolveCall(this, "IsCallPending", method);
    // An unknown name counts as not pending.
    return m && World::Get().IsCallPending(this, DelayedTarget{m, nullptr});
}

}  // namespace engine

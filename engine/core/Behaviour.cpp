#include "engine/core/Behaviour.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Reflection.h"

namespace engine {

RoutineRef Behaviour::StartRoutine(Routine r) { return World::Get().StartRoutine(this, std::move(r)); }
void Behaviour::StopRoutine(RoutineRef r) {
    if (r.state && r.state->owner.Get() == this) World::Get().StopRoutine(r);
}
void Behaviour::StopAllRoutines() { World::Get().StopRoutinesOf(this); }

namespace {
const MethodInfo* ResolveCall(const Behaviour* b, std::string_view method) {
    const MethodInfo* m = b->Type() ? b->Type()->FindMethod(method, ArgKind::None) : nullptr;
    if (!m)
        Log::Warning("CallLater: '" + b->TypeName() + "' on '" + b->name() + "' has no operation '" + std::string(method) +
                     "' without arguments; register it with the type");
    return m;
}
}  // namespace

void Behaviour::CallLater(std::string_view method, float delay) {
    if (const MethodInfo* m = ResolveCall(this, method)) World::Get().ScheduleCall(this, m, delay, 0, false);
}

void Behaviour::CallRepeating(std::string_view method, float delay, float repeatRate) {
    if (const MethodInfo* m = ResolveCall(this, method)) World::Get().ScheduleCall(this, m, delay, repeatRate, true);
}

void Behaviour::CancelCall() { World::Get().CancelCall(this, nullptr); }

void Behaviour::CancelCall(std::string_view method) {
    const MethodInfo* m = Type() ? Type()->FindMethod(method, ArgKind::None) : nullptr;
    if (m) World::Get().CancelCall(this, m);
}

bool Behaviour::IsCallPending() const { return World::Get().IsCallPending(this, nullptr); }

bool Behaviour::IsCallPending(std::string_view method) const {
    const MethodInfo* m = Type() ? Type()->FindMethod(method, ArgKind::None) : nullptr;
    return m && World::Get().IsCallPending(this, m);
}

}  // namespace engine

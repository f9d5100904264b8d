#include "engine/core/Behaviour.h"

#include <string>

#include "engine/core/GameObject.h"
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
const MethodInfo* ResolveInvoke(const Behaviour* b, std::string_view method) {
    const MethodInfo* m = b->Type() ? b->Type()->FindMethod(method, ArgKind::None) : nullptr;
    if (!m)
        Log::Warning("Invoke: '" + b->TypeName() + "' on '" + b->name() + "' has no operation '" + std::string(method) +
                     "' without arguments; register it with the type");
    return m;
}
}  // namespace

void Behaviour::Invoke(std::string_view method, float delay) {
    if (const MethodInfo* m = ResolveInvoke(this, method)) World::Get().Invoke(this, m, delay, 0, false);
}

void Behaviour::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
    if (const MethodInfo* m = ResolveInvoke(this, method)) World::Get().Invoke(this, m, delay, repeatRate, true);
}

void Behaviour::CancelInvoke() { World::Get().CancelInvoke(this, nullptr); }

void Behaviour::CancelInvoke(std::string_view method) {
    const MethodInfo* m = Type() ? Type()->FindMethod(method, ArgKind::None) : nullptr;
    if (m) World::Get().CancelInvoke(this, m);
}

bool Behaviour::IsInvoking() const { return World::Get().IsInvoking(this, nullptr); }

bool Behaviour::IsInvoking(std::string_view method) const {
    const MethodInfo* m = Type() ? Type()->FindMethod(method, ArgKind::None) : nullptr;
    return m && World::Get().IsInvoking(this, m);
}

}  // namespace engine

#include "game/world/RotateCamEffect.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void RotateCamEffect::OnPhysicsStep() {
    Transform* t = target.Get();
    if (!t) return;
    // Look first, then step sideways: repeated each step this circles the target.
    transform()->LookAt(t->position());
    transform()->Translate(kRight * (speed * Time::DeltaTime()), Space::Self);
}

void RotateCamEffect::Reflect(TypeBuilder<RotateCamEffect>& t) {
    t.Field("target", &RotateCamEffect::target);
    t.Field("speed", &RotateCamEffect::speed);
}

}  // namespace game

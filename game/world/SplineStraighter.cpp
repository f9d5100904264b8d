/*
 * Replaces only z of the local Euler angles, passing x and y through.
 */
#include "game/world/SplineStraighter.h"

#include "engine/core/Transform.h"

namespace game {

void SplineStraighter::OnAfterFrame() {
    Vec3 e = transform()->localEulerAngles();
    transform()->SetLocalEulerAngles(Vec3(e.x, e.y, 90));
}

}  // namespace game

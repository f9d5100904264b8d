/*
 * Turns the object by its speed times the unscaled frame time, so at 30 degrees a second a full
 * turn takes 12 seconds, even while game time stands still.
 */
#include "game/frontend/Turntable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace game {

void Turntable::OnFrame() { transform()->Rotate(Vec3(0, degreesPerSecond * Time::UnscaledDeltaTime(), 0)); }

void Turntable::Reflect(TypeBuilder<Turntable>& t) { t.Field("degreesPerSecond", &Turntable::degreesPerSecond); }

}  // namespace game

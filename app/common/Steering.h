#pragma once
// The joystick axes a child would hold to walk the player toward a point: along the navigation
// path (toward its next corner), relative to the camera as the player's input reads them.
#include "engine/core/Math.h"

namespace schoolday {

// Zero when `from` is within 5 cm of where it should head.
engine::Vec2 StickToward(engine::Vec3 from, engine::Vec3 to);

}  // namespace schoolday

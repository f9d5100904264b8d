#pragma once
// Geometry of one collider shape placed in the world: its bounding box, how far a point is from
// it, and the same shape seen from a parent frame (a collider inside its PhysicsBody's compound).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine::shape_math {

glm::vec3 AxisVector(Axis a);

// Bounds of `s` with its frame placed at (position, rotation).
Bounds WorldBounds(const ShapeDesc& s, glm::vec3 position, const glm::quat& rotation);

// Distance from p to the surface of `s` placed at (position, rotation); negative inside.
float SignedDistance(const ShapeDesc& s, glm::vec3 position, const glm::quat& rotation, glm::vec3 p);

// `s` is given in a frame turned by `turn` and moved by `offset` within a parent frame; returns it
// in the parent frame. Shape descriptions carry no turn of their own, so a box takes the extents
// of its turned box along the parent's axes and a capsule the parent axis nearest to its own.
// `exact` reports whether the turn was made of quarter turns (otherwise the box grows to hold
// the turned one and a capsule stands along the nearest axis).
ShapeDesc InParentFrame(const ShapeDesc& s, const glm::quat& turn, glm::vec3 offset, bool* exact);

}  // namespace engine::shape_math

/*
 * Finds the level direction to the next path corner and projects it onto the camera's right and
 * forward to get stick axes.
 */
#include "app/common/Steering.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Camera.h"

namespace schoolday {
using namespace engine;

Vec2 StickToward(Vec3 from, Vec3 to) {
    Vec3 next = to;
    NavPath path;
    // Without a path of at least two corners it heads straight for the target.
    if (NavQuery::CalculatePath(from, to, path) && path.corners.size() >= 2) next = path.corners[1];
    Vec3 d = next - from;
    d.y = 0;
    if (glm::length(d) <= 0.05f) return Vec2(0);
    d = glm::normalize(d);
    Vec3 f(0, 0, 1);
    if (Camera* cam = Camera::main()) {
        f = cam->transform()->forward();
        f.y = 0;
        f = glm::length(f) > 1e-4f ? glm::normalize(f) : Vec3(0, 0, 1);
    }
    // Right is forward turned a quarter: f = (0, 0, 1) gives r = (1, 0, 0).
    const Vec3 r(f.z, 0, -f.x);
    return Vec2(glm::dot(d, r), glm::dot(d, f));
}

}  // namespace schoolday

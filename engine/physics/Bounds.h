#pragma once
// An axis-aligned box in world space, as colliders report their extent.
#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size along each axis

    static Bounds FromMinMax(glm::vec3 lo, glm::vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }

    bool Contains(glm::vec3 p) const {
        glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Touching faces count as intersecting.
    bool Intersects(const Bounds& o) const {
        glm::vec3 d = glm::abs(o.center - center);
        glm::vec3 r = extents + o.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
    void Encapsulate(const Bounds& o) {
        glm::vec3 lo = glm::min(min(), o.min());
        glm::vec3 hi = glm::max(max(), o.max());
        *this = FromMinMax(lo, hi);
    }
};

}  // namespace engine

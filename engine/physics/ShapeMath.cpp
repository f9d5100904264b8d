/*
 * Works out where one box, sphere or capsule lies in another frame, keeping no state between
 * calls. WorldBounds and InParentFrame turn the shape outwards and share AbsTimes for the extents
 * of a turned box. SignedDistance goes the other way and brings the point into the shape's frame.
 * Both WorldBounds and SignedDistance treat a capsule as a segment with a radius around it.
 */
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine::shape_math {

namespace {

// A turn counts as a quarter-turn combination when every turned axis lies on a parent axis.
constexpr float kAligned = 0.9999f;

// |m| applied to v: the half extents along the parent axes of a box with half extents v.
glm::vec3 AbsTimes(const glm::mat3& m, glm::vec3 v) {
    // glm matrices are indexed by column first. A unit cube's half extents (0.5, 0.5, 0.5) turned
    // 45 degrees about z give about (0.707, 0.707, 0.5).
    glm::vec3 out(0.0f);
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[row] += std::fabs(m[col][row]) * v[col];
    return out;
}

// Height includes the caps: height 2 with radius 0.5 leaves 0.5 on each side. A height below twice
// the radius is held at 0, which makes a sphere.
float CapsuleHalfSegment(const ShapeDesc& s) { return std::max(0.0f, s.height * 0.5f - s.radius); }

}  // namespace

glm::vec3 AxisVector(Axis a) {
    switch (a) {
        case Axis::X: return {1.0f, 0.0f, 0.0f};
        case Axis::Y: return {0.0f, 1.0f, 0.0f};
        case Axis::Z: return {0.0f, 0.0f, 1.0f};
    }
    return {0.0f, 1.0f, 0.0f};
}

Bounds WorldBounds(const ShapeDesc& s, glm::vec3 position, const glm::quat& rotation) {
    glm::mat3 r = glm::mat3_cast(rotation);
    Bounds b;
    b.center = position + r * s.center;
    switch (s.type) {
        case ShapeType::Box: b.extents = AbsTimes(r, s.halfExtents); break;
        case ShapeType::Sphere: b.extents = glm::vec3(s.radius); break;
        case ShapeType::Capsule: {
            glm::vec3 axis = r * AxisVector(s.axis);
            b.extents = glm::abs(axis) * CapsuleHalfSegment(s) + glm::vec3(s.radius);
            break;
        }
    }
    return b;
}

float SignedDistance(const ShapeDesc& s, glm::vec3 position, const glm::quat& rotation, glm::vec3 p) {
    // The centre is given in the shape's own frame, so it is subtracted only after the turn has
    // been undone.
    glm::vec3 local = glm::inverse(rotation) * (p - position) - s.center;
    switch (s.type) {
        case ShapeType::Box: {
            // One of the two terms is zero. With half extents of 1, the point (3, 0, 0) gives q
            // (2, -1, -1) and distance 2; (0.5, 0, 0) gives -0.5, the nearest face.
            glm::vec3 q = glm::abs(local) - s.halfExtents;
            float outside = glm::length(glm::max(q, glm::vec3(0.0f)));
            float inside = std::min(std::max(q.x, std::max(q.y, q.z)), 0.0f);
            return outside + inside;
        }
        case ShapeType::Sphere: return glm::length(local) - s.radius;
        case ShapeType::Capsule: {
            glm::vec3 axis = AxisVector(s.axis);
            float half = CapsuleHalfSegment(s);
            float t = std::clamp(glm::dot(local, axis), -half, half);
            return glm::length(local - axis * t) - s.radius;
        }
    }
    return 0.0f;
}

ShapeDesc InParentFrame(const ShapeDesc& s, const glm::quat& turn, glm::vec3 offset, bool* exact) {
    glm::mat3 m = glm::mat3_cast(turn);
    ShapeDesc out = s;
    out.center = offset + m * s.center;
    bool aligned = true;
    switch (s.type) {
        case ShapeType::Box:
            out.halfExtents = AbsTimes(m, s.halfExtents);
            for (int col = 0; col < 3; ++col) {
                // Each column is where one box axis lands; its largest component passes kAligned
                // only within about 0.8 degrees of a parent axis.
                glm::vec3 a = glm::abs(m[col]);
                aligned = aligned && std::max(a.x, std::max(a.y, a.z)) > kAligned;
            }
            break;
        case ShapeType::Sphere: break;
        case ShapeType::Capsule: {
            glm::vec3 a = glm::abs(m * AxisVector(s.axis));
            // Ties go to X, then to Y.
            out.axis = a.x >= a.y && a.x >= a.z ? Axis::X : (a.y >= a.z ? Axis::Y : Axis::Z);
            aligned = std::max(a.x, std::max(a.y, a.z)) > kAligned;
            break;
        }
    }
    if (exact) *exact = aligned;
    return out;
}

}  // namespace engine::shape_math

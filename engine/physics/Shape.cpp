/*
 * Turns the collider values of a game object into shape descriptions and tells PhysicsSystem when
 * they change. The role and the attachment are only read here; PhysicsSystem keeps them.
 * Activation joins that system, and deactivation or removal leaves it; in between, a setter stores
 * its value and calls ShapeChanged. Each concrete shape supplies ScaledShape, which bounds uses as
 * it is and CheckedShape repairs first.
 */
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/ShapeMath.h"

namespace engine {

namespace {

// Sizes below this are refused; PhysicsWorld would clamp them to the same without naming the object.
constexpr float kMinSize = 0.001f;

// Returns true when v had to be replaced. Infinity would pass the size comparison, hence the
// separate finite test; NaN, zero and negative values become 0.001 too.
bool FixSize(float& v) {
    if (std::isfinite(v) && v >= kMinSize) return false;
    v = kMinSize;
    return true;
}

float MaxAbs(glm::vec3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }

}  // namespace


// ---------------------------------------------------------------------------------------------

void Shape::Reflect(TypeBuilder<Shape>& t) { t.Field("isTrigger", &Shape::isTrigger_); }

void Shape::SetIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    // A trigger and a solid shape make different kinds of body: place it anew.
    if (role_ != Role::Off) PhysicsSystem::Get().Requeue(this);
}

// A Rider or Part answers with the attachment already settled, so reparenting does not change it.
// In the other roles the search runs now, from the object itself upwards, and passes over bodies
// that are not running.
PhysicsBody* Shape::attachedBody() const {
    if (role_ == Role::Rider || role_ == Role::Part) return attached_;
    for (Transform* t = transform(); t; t = t->parent())
        if (PhysicsBody* rb = t->object()->Get<PhysicsBody>(); rb && rb->IsRunning()) return rb;
    return nullptr;
}

// Works from the unchecked shape, so a size of zero gives a flat box here although the physics
// body gets a tiny one.
Bounds Shape::bounds() const {
    Transform* t = transform();
    if (!t) return {};
    return shape_math::WorldBounds(ScaledShape(t->worldScale()), t->position(), t->rotation());
}

ShapeDesc Shape::CheckedShape(glm::vec3 scale) const {
    ShapeDesc s = ScaledShape(scale);
    // The |= below does not short-circuit, so the remaining sizes are still repaired after a bad
    // one. A box of size (2, 0, 2) at scale 1 comes out with half extents (1, 0.001, 1).
    bool bad = false;
    switch (s.type) {
        case ShapeType::Box:
            bad |= FixSize(s.halfExtents.x);
            bad |= FixSize(s.halfExtents.y);
            bad |= FixSize(s.halfExtents.z);
            break;
        case ShapeType::Sphere: bad |= FixSize(s.radius); break;
        case ShapeType::Capsule:
            bad |= FixSize(s.radius);
            bad |= FixSize(s.height);
            break;
    }
    if (!std::isfinite(s.center.x) || !std::isfinite(s.center.y) || !std::isfinite(s.center.z)) {
        s.center = glm::vec3(0.0f);
        bad = true;
    }
    // The flag is not cleared here: later repairs of the same collider happen silently.
    if (bad && !sizeWarned_) {
        sizeWarned_ = true;
        Log::Warning(TypeName() + " on '" + SceneObject::PathOf(object()) +
                     "': its size times the object's scale must be positive and its centre finite; "
                     "fix the collider's values or the object's scale (using a tiny size meanwhile)");
    }
    return s;
}

void Shape::ShapeChanged() {
    if (role_ != Role::Off) PhysicsSystem::Get().ShapeChanged(this);
}

void Shape::OnActivate() { PhysicsSystem::Get().Join(this); }
void Shape::OnDeactivate() { PhysicsSystem::Get().Leave(this); }
void Shape::OnRemove() { PhysicsSystem::Get().Leave(this); }

// ---------------------------------------------------------------------------------------------

void BoxShape::SetCenter(glm::vec3 c) {
    if (center_ == c) return;
    center_ = c;
    ShapeChanged();
}

void BoxShape::SetSize(glm::vec3 s) {
    if (size_ == s) return;
    size_ = s;
    ShapeChanged();
}

// The absolute scale keeps a mirrored object's extents positive, while the centre keeps the sign
// and moves to the other side. Size (2, 2, 2) and centre (1, 0, 0) at scale (-1, 1, 3) give half
// extents (1, 1, 3) and centre (-1, 0, 0).
ShapeDesc BoxShape::ScaledShape(glm::vec3 scale) const {
    return ShapeDesc::Box(size_ * 0.5f * glm::abs(scale), center_ * scale);
}

void BoxShape::Reflect(TypeBuilder<BoxShape>& t) {
    t.Field("center", &BoxShape::center_);
    t.Field("size", &BoxShape::size_);
}

void SphereShape::SetCenter(glm::vec3 c) {
    if (center_ == c) return;
    center_ = c;
    ShapeChanged();
}

void SphereShape::SetRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    ShapeChanged();
}

ShapeDesc SphereShape::ScaledShape(glm::vec3 scale) const {
    return ShapeDesc::Sphere(radius_ * MaxAbs(scale), center_ * scale);
}

void SphereShape::Reflect(TypeBuilder<SphereShape>& t) {
    t.Field("center", &SphereShape::center_);
    t.Field("radius", &SphereShape::radius_);
}

void CapsuleShape::SetCenter(glm::vec3 c) {
    if (center_ == c) return;
    center_ = c;
    ShapeChanged();
}

void CapsuleShape::SetRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    ShapeChanged();
}

void CapsuleShape::SetHeight(float h) {
    if (height_ == h) return;
    height_ = h;
    ShapeChanged();
}

void CapsuleShape::SetDirection(int axis) {
    if (direction_ == axis) return;
    direction_ = axis;
    ShapeChanged();
}

ShapeDesc CapsuleShape::ScaledShape(glm::vec3 scale) const {
    int dir = direction_;
    // Neither SetDirection nor the reflected field limits the value, so it is checked before it
    // indexes the scale. The stored direction stays as it was set.
    if (dir < 0 || dir > 2) {
        if (!directionWarned_) {
            directionWarned_ = true;
            Log::Warning("CapsuleShape on '" + SceneObject::PathOf(object()) + "': direction " + std::to_string(direction_) +
                         " is not an axis; use 0 (x), 1 (y) or 2 (z) (using 1)");
        }
        dir = 1;
    }
    // The modulo picks the two axes across the capsule. Radius 0.5 and height 2 along y at scale
    // (2, 3, 1) become radius 1 and height 6.
    glm::vec3 s = glm::abs(scale);
    float along = s[dir];
    float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
    return ShapeDesc::Capsule(radius_ * across, height_ * along, center_ * scale, Axis(dir));
}

void CapsuleShape::Reflect(TypeBuilder<CapsuleShape>& t) {
    t.Field("center", &CapsuleShape::center_);
    t.Field("radius", &CapsuleShape::radius_);
    t.Field("height", &CapsuleShape::height_);
    t.Field("direction", &CapsuleShape::direction_);
}

}  // namespace engine

/*
 * Holds the state of a simulated body for game code, whether or not the physics world has a body
 * for it at the moment. Velocity, position and rotation are read from the world while body_ is
 * set, and from the stored fields or the transform otherwise. Velocity setters write to both
 * places, while forces only collect in pending sums and moves go through the transform. Activation
 * corrects the scene values first and then joins PhysicsSystem, which holds the component until it
 * is deactivated or removed.
 */
#include "engine/physics/PhysicsBody.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns true for a bad vector, so callers leave at once. They test it before isKinematic_, which
// means bad numbers are logged even on a kinematic body that would ignore the call anyway.
bool Refused(const PhysicsBody* rb, glm::vec3 v, const char* op) {
    if (Finite(v)) return false;
    Log::Error("PhysicsBody on '" + SceneObject::PathOf(rb->object()) + "': " + op +
               " got numbers that are not finite; pass finite numbers (ignored)");
    return true;
}

// A drag below zero would speed bodies up every step.
float CheckedDrag(const PhysicsBody* rb, float d, const char* field) {
    // NaN and infinity fall through to 0 as well. Unlike SetMass, this does not keep the earlier
    // value: setting -0.5 over a drag of 2 leaves 0.
    if (std::isfinite(d) && d >= 0.0f) return d;
    Log::Warning("PhysicsBody on '" + SceneObject::PathOf(rb->object()) + "': " + field + " " + std::to_string(d) +
                 " must be 0 or more (using 0)");
    return 0.0f;
}

}  // namespace

// Binds the fields themselves and not the setters, so values that arrive this way skip the
// setters' checks. OnActivate makes up for that, and a new field with a limited range needs its
// check there too.
void PhysicsBody::Reflect(TypeBuilder<PhysicsBody>& t) {
    t.Field("mass", &PhysicsBody::mass_);
    t.Field("drag", &PhysicsBody::drag_);
    t.Field("angularDrag", &PhysicsBody::angularDrag_);
    t.Field("useGravity", &PhysicsBody::useGravity_);
    t.Field("isKinematic", &PhysicsBody::isKinematic_);
    t.Field("constraints", &PhysicsBody::constraints_);
    t.Field("interpolation", &PhysicsBody::interpolation_);
}

void PhysicsBody::SetMass(float kg) {
    // Written as !(kg > 0) because NaN fails every comparison: a test for kg <= 0 would let it
    // through.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        Log::Warning("PhysicsBody on '" + SceneObject::PathOf(object()) + "': mass " + std::to_string(kg) +
                     " must be above 0 (kept " + std::to_string(mass_) + ")");
        return;
    }
    // Setting the same mass again must not rebuild the body, since trigger zones would see it
    // leave and enter for nothing.
    if (kg == mass_) return;
    mass_ = kg;
    if (registered_) PhysicsSystem::Get().Rebuild(this);
}

void PhysicsBody::SetDrag(float d) { drag_ = CheckedDrag(this, d, "drag"); }
void PhysicsBody::SetAngularDrag(float d) { angularDrag_ = CheckedDrag(this, d, "angularDrag"); }

void PhysicsBody::SetIsKinematic(bool on) {
    // Repeating the current mode changes nothing, so code may call this every frame without wiping
    // velocities and queued forces.
    if (on == isKinematic_) return;
    isKinematic_ = on;
    velocity_ = angularVelocity_ = glm::vec3(0.0f);
    // Drops pushes queued before the switch. AddForce ignores a kinematic body, but what was added
    // earlier would otherwise still be waiting in these sums.
    pendingForce_ = pendingVelocity_ = glm::vec3(0.0f);
    if (body_.IsNull()) return;
    PhysicsWorld& w = PhysicsSystem::Get().world();
    w.SetKinematic(body_, on);
    // A kinematic body's velocity comes from its last move; it must not carry over once the
    // body is simulated again (a player standing up from a seat would shoot off).
    if (!on) {
        w.SetLinearVelocity(body_, glm::vec3(0.0f));
        w.SetAngularVelocity(body_, glm::vec3(0.0f));
    }
}

// Gives 1 for an axis the body may turn about and 0 for a frozen one. FreezeRotationX |
// FreezeRotationZ (16 + 64 = 80) gives (0, 1, 0), a body that turns only about y.
glm::vec3 PhysicsBody::AngularFactor() const {
    auto free = [&](BodyConstraints axis) { return Any(constraints_ & axis) ? 0.0f : 1.0f; };
    return {free(BodyConstraints::FreezeRotationX), free(BodyConstraints::FreezeRotationY),
            free(BodyConstraints::FreezeRotationZ)};
}

void PhysicsBody::SetConstraints(BodyConstraints c) {
    // Keeps only the six known bits, which add up to 126, so 127 is stored as 126. Only the
    // rotation axes are passed to the world below.
    constraints_ = c & BodyConstraints::FreezeAll;
    if (!body_.IsNull()) PhysicsSystem::Get().world().SetAngularFactor(body_, AngularFactor());
}

glm::vec3 PhysicsBody::velocity() const {
    return body_.IsNull() ? velocity_ : PhysicsSystem::Get().world().LinearVelocity(body_);
}

void PhysicsBody::SetVelocity(glm::vec3 v) {
    if (Refused(this, v, "SetVelocity") || isKinematic_) return;
    velocity_ = v;
    if (!body_.IsNull()) PhysicsSystem::Get().world().SetLinearVelocity(body_, v);
}

glm::vec3 PhysicsBody::angularVelocity() const {
    return body_.IsNull() ? angularVelocity_ : PhysicsSystem::Get().world().AngularVelocity(body_);
}

void PhysicsBody::SetAngularVelocity(glm::vec3 w) {
    if (Refused(this, w, "SetAngularVelocity") || isKinematic_) return;
    // The stored copy has its frozen axes zeroed: with only y free, (1, 2, 3) is kept as (0, 2,
    // 0).
    angularVelocity_ = w * AngularFactor();
    if (!body_.IsNull()) PhysicsSystem::Get().world().SetAngularVelocity(body_, w);
}

// Brings four modes down to two sums, a force and a change of velocity, and touches neither the
// world nor velocity_. With mass 2, an Acceleration of 5 queues a force of 10, and an Impulse of
// 10 queues 5 m/s. The mass is the one at the time of the call, so a later SetMass does not
// rescale what is already queued.
void PhysicsBody::AddForce(glm::vec3 force, ForceMode mode) {
    if (Refused(this, force, "AddForce") || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; break;
        case ForceMode::Acceleration: pendingForce_ += force * mass_; break;
        case ForceMode::Impulse: pendingVelocity_ += force / mass_; break;
        case ForceMode::VelocityChange: pendingVelocity_ += force; break;
    }
}

glm::vec3 PhysicsBody::position() const {
    if (!body_.IsNull()) return PhysicsSystem::Get().world().GetPose(body_).position;
    return transform() ? transform()->position() : glm::vec3(0.0f);
}

glm::quat PhysicsBody::rotation() const {
    if (!body_.IsNull()) return PhysicsSystem::Get().world().GetPose(body_).rotation;
    return transform() ? transform()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void PhysicsBody::SetPosition(glm::vec3 p) {
    if (!Refused(this, p, "SetPosition") && transform()) transform()->SetPosition(p);
}

void PhysicsBody::SetRotation(const glm::quat& q) {
    if (transform()) transform()->SetRotation(q);
}

bool PhysicsBody::IsSleeping() const { return !body_.IsNull() && PhysicsSystem::Get().world().IsSleeping(body_); }

void PhysicsBody::OnActivate() {
    // Scene values are checked here, once, with the object's name in the line.
    if (!(mass_ > 0.0f) || !std::isfinite(mass_)) {
        Log::Warning("PhysicsBody on '" + SceneObject::PathOf(object()) + "': mass " + std::to_string(mass_) +
                     " must be above 0 (using 1)");
        // There is no earlier good value to fall back on here, as there is in SetMass, so the
        // field's default is used.
        mass_ = 1.0f;
    }
    drag_ = CheckedDrag(this, drag_, "drag");
    angularDrag_ = CheckedDrag(this, angularDrag_, "angularDrag");
    constraints_ = constraints_ & BodyConstraints::FreezeAll;
    // Comes last so that PhysicsSystem is handed a component whose mass, drags and constraints are
    // already within range.
    PhysicsSystem::Get().Join(this);
}

void PhysicsBody::OnDeactivate() { PhysicsSystem::Get().Leave(this); }
void PhysicsBody::OnRemove() { PhysicsSystem::Get().Leave(this); }

void PhysicsBody::OnFirstFrame() {
    if (!object()->GetAllInChildren<Shape>(true).empty()) return;
    Log::Warning("PhysicsBody on '" + SceneObject::PathOf(object()) +
                 "' has no collider on its object or its children, so it touches nothing and falls "
                 "through the floor; add a BoxShape, SphereShape or CapsuleShape");
}

}  // namespace engine

#pragma once
// Shapes: the shapes of game objects in the 3D physics world.
//
// A collider with no PhysicsBody on its object or a parent is a static body (or a static trigger
// zone); moving its transform by code teleports it at the next physics step. With a PhysicsBody
// there, a solid collider's shape joins that body (a compound), and a trigger collider rides
// along with it as a trigger of its own.
//
// Disabling a collider (SetEnabled(false)) or deactivating its object takes it out at once: no
// contacts, trigger notices or cast hits; trigger zones it was in hear OnTriggerEnd after the
// next physics step. Shape values set while playing (a crouching capsule) are in effect for the
// next cast and the next step. Sizes are in the object's own units: the object's scale applies.
// Which body a collider belongs to is settled when it (or a PhysicsBody above it) starts taking
// part; reparenting it by code takes effect once it is disabled and enabled again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Reflection.h"

namespace engine {

class PhysicsBody;
class PhysicsSystem;

class Shape : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    // The PhysicsBody whose body this collider belongs to: the nearest enabled one on its object
    // or a parent, or null for a static collider.
    PhysicsBody* attachedBody() const;
    // World-space box around the shape, from the transform as it is now.
    Bounds bounds() const;

    // The shape in the object's own frame with `scale` (the object's lossy scale) applied.
    virtual ShapeDesc ScaledShape(glm::vec3 scale) const = 0;
    // As ScaledShape, with sizes that are not positive replaced by a small size and one log line
    // per collider naming it.
    ShapeDesc CheckedShape(glm::vec3 scale) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnRemove() override;

    static void Reflect(TypeBuilder<Shape>& t);

    // How the collider takes part in the physics world (kept by PhysicsSystem).
    enum class Role : uint8_t {
        Off,      // not taking part (disabled, inactive)
        Pending,  // taking part, its body is made at the next sync
        Static,   // owns a static body (solid or trigger)
        Rider,    // a trigger on a PhysicsBody: owns a kinematic trigger body that follows it
        Part,     // a shape inside its PhysicsBody's body
    };
    Role role() const { return role_; }

protected:
    // Setters of shape values call this so that the body follows. They skip a value the collider
    // already has: a character sets its standing capsule every step, and each call rebuilt the body.
    void ShapeChanged();
    bool isTrigger_ = false;

private:
    friend class PhysicsSystem;
    Role role_ = Role::Off;
    BodyId body_;                    // Static and Rider
    PhysicsBody* attached_ = nullptr;  // Rider and Part
    Ref<PhysicsBody> noticeRb_;        // the PhysicsBody told of its trigger contacts (kept for late exits)
    Transform* tf_ = nullptr;
    size_t slot_ = 0;                // index in the system's list of colliders with bodies
    uint32_t seenVersion_ = 0;       // transform version the body was placed from
    glm::vec3 seenScale_{1.0f};
    ShapeDesc partShape_;            // Part: the shape in the PhysicsBody's frame
    bool shapeDirty_ = false;
    mutable bool sizeWarned_ = false;
    mutable bool turnWarned_ = false;
};

class BoxShape : public Shape {
public:
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c);
    glm::vec3 size() const { return size_; }
    void SetSize(glm::vec3 s);

    ShapeDesc ScaledShape(glm::vec3 scale) const override;
    static void Reflect(TypeBuilder<BoxShape>& t);

private:
    glm::vec3 center_{0.0f};
    glm::vec3 size_{1.0f};
};

class SphereShape : public Shape {
public:
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);

    // Scaled by the largest axis of the object's scale.
    ShapeDesc ScaledShape(glm::vec3 scale) const override;
    static void Reflect(TypeBuilder<SphereShape>& t);

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
};

class CapsuleShape : public Shape {
public:
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    // Total height, caps included; below twice the radius the capsule is a sphere.
    float height() const { return height_; }
    void SetHeight(float h);
    // The axis it stands along: 0 x, 1 y, 2 z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

    // Height scaled by the scale along its axis, radius by the larger of the other two.
    ShapeDesc ScaledShape(glm::vec3 scale) const override;
    static void Reflect(TypeBuilder<CapsuleShape>& t);

private:
    glm::vec3 center_{0.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    mutable bool directionWarned_ = false;
};

}  // namespace engine

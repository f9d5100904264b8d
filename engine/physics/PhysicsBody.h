#pragma once
// A simulated body on a game object. Its shape is made of the solid colliders on its object and
// its children (those without a nearer PhysicsBody of their own); trigger colliders there ride
// along with it. The body's origin is the object's position (a character's feet, with the
// capsule's centre above them) and it turns with the object.
//
// Dynamic bodies are simulated and write their pose back into the transform after every physics
// step. Kinematic bodies follow their transform and push dynamic bodies out of the way. Moving
// the transform of a dynamic body by code (a seat placing the player) teleports it at the next
// step and keeps its velocity. Settings changed while playing take effect at once.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Shape;
class PhysicsSystem;

// Bit values as the scene files give them: 2, 4, 8 hold x, y, z still; 16, 32, 64 stop turning about x, y, z.
enum class BodyConstraints : int {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return BodyConstraints(int(a) | int(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b) {
    return BodyConstraints(int(a) & int(b));
}
constexpr BodyConstraints operator~(BodyConstraints a) {
    return BodyConstraints(~int(a) & int(BodyConstraints::FreezeAll));
}
constexpr bool Any(BodyConstraints a) { return a != BodyConstraints::None; }

enum class ForceMode {
    Force,           // newtons, over the next step
    Acceleration,    // m/s², over the next step, whatever the mass
    Impulse,         // N·s, a change of velocity of impulse / mass at the next step
    VelocityChange,  // m/s, added at the next step, whatever the mass
};

// Kept for scenes; poses are written once per physics step and not smoothed.
enum class BodyInterpolation { None, Interpolate, Extrapolate };

class PhysicsBody : public Component {
public:
    float mass() const { return mass_; }
    // Rebuilds the body: trigger zones it is in hear it leave and enter again.
    void SetMass(float kg);
    // Linear drag: each step the velocity shrinks by (1 - drag · dt).
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { useGravity_ = on; }
    bool isKinematic() const { return isKinematic_; }
    // Kinematic: velocities drop to zero and the body follows its transform. Back to dynamic:
    // it starts at rest where its transform is.
    void SetIsKinematic(bool on);
    BodyConstraints constraints() const { return constraints_; }
    void SetConstraints(BodyConstraints c);
    BodyInterpolation interpolation() const { return interpolation_; }
    void SetInterpolation(BodyInterpolation i) { interpolation_ = i; }

    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 v);  // ignored while kinematic
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 w);
    // Acts at the next step in every mode (ignored while kinematic).
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    // Where the body is, as the last step left it (or its transform, before it has a body).
    glm::vec3 position() const;
    glm::quat rotation() const;
    // These move the transform; the body follows at the next step: a kinematic body moves there
    // pushing what is in its way, a dynamic one is placed there.
    void SetPosition(glm::vec3 p);
    void SetRotation(const glm::quat& q);
    void MovePosition(glm::vec3 p) { SetPosition(p); }
    void MoveRotation(const glm::quat& q) { SetRotation(q); }

    bool IsSleeping() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnRemove() override;
    // Warns about a PhysicsBody without any collider (it would fall through everything). On the
    // first frame rather than at OnCreate, so that objects built by code have added theirs.
    void OnFirstFrame() override;

    static void Reflect(TypeBuilder<PhysicsBody>& t);

private:
    friend class PhysicsSystem;
    glm::vec3 AngularFactor() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    BodyConstraints constraints_ = BodyConstraints::None;
    BodyInterpolation interpolation_ = BodyInterpolation::None;

    // Kept for when there is no body (before the first step, while inactive).
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    // Added at the next step.
    glm::vec3 pendingForce_{0.0f};
    glm::vec3 pendingVelocity_{0.0f};

    // State kept by PhysicsSystem.
    BodyId body_;
    bool registered_ = false;
    bool dirty_ = false;  // its shape (or its body) must be rebuilt at the next sync
    size_t slot_ = 0;
    std::vector<Shape*> parts_;   // solid colliders whose shapes make its body
    std::vector<Shape*> riders_;  // trigger colliders riding along
    uint32_t seenVersion_ = 0;
    Pose pulled_;                    // the pose last written to or taken from the transform
    glm::vec3 pinned_{0.0f};         // position before the step, for frozen position axes
};

}  // namespace engine

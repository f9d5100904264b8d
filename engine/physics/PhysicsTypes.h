#pragma once
// Plain values of the 3D physics layer: ids, body and shape descriptions, cast results and
// trigger events. No Bullet type appears here; PhysicsWorld.h owns the behaviour.
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Generational handle of a body. Index 0 is null, so a value-initialised id never names a body;
// once the body is destroyed its id reads invalid for good (the slot's generation moves on).
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

enum class BodyType {
    Static,     // never moves by itself; SetPose teleports it
    Dynamic,    // simulated: gravity, contacts, velocity, forces
    Kinematic,  // follows the pose given with SetPose each step and pushes dynamic bodies
};

enum class ShapeType { Box, Sphere, Capsule };
enum class Axis { X, Y, Z };

// One collider of a body, placed at `center` in the body's own frame.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f};  // Box
    float radius = 0.5f;          // Sphere, Capsule
    float height = 2.0f;          // Capsule: total height, caps included, as scenes give it
    Axis axis = Axis::Y;          // Capsule: the axis it stands along
    glm::vec3 center{0.0f};

    static ShapeDesc Box(glm::vec3 halfExtents, glm::vec3 center = glm::vec3(0.0f));
    static ShapeDesc Sphere(float radius, glm::vec3 center = glm::vec3(0.0f));
    static ShapeDesc Capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f),
                             Axis axis = Axis::Y);
};

struct BodyDesc {
    BodyType type = BodyType::Static;
    float mass = 1.0f;  // Dynamic only; kept for a later switch from Kinematic to Dynamic
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Zero shapes is allowed: the body then touches nothing until SetShapes gives it some.
    std::vector<ShapeDesc> shapes;
    // A trigger never pushes or is pushed; it only reports who is inside it.
    bool isTrigger = false;
    uint64_t userValue = 0;  // handed back in casts and trigger events
    int tag = 0;             // handed back in trigger events
    int layer = 0;           // 0..31, matched against QueryOptions::layerMask
    float friction = 0.6f;
    float restitution = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
};

// Where a body's origin is. With shapes offset from the origin (a character's capsule centred
// above its feet) this is still the origin, not the centre of mass.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;  // along the cast direction, from the origin (sphere: its centre)
    BodyId body;
    uint64_t userValue = 0;
};

struct QueryOptions {
    bool ignoreTriggers = true;
    BodyId ignoreBody;  // typically the caster's own capsule
    uint32_t layerMask = 0xFFFFFFFFu;
};

enum class TriggerPhase { Enter, Stay, Exit };

// One contact between a trigger and another body, reported once per step. Both sides get to
// hear of it: the wrapper notifies the trigger's object and the other's, as scenes expect.
// When both bodies are triggers, `trigger` is the one created first.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    BodyId trigger;
    BodyId other;
    uint64_t triggerUser = 0;
    uint64_t otherUser = 0;
    int triggerTag = 0;
    int otherTag = 0;
    bool otherIsTrigger = false;
};

}  // namespace engine

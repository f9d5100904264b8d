#pragma once
// Casts into the 3D physics world and its settings, as game code asks for them.
//
// Casts see the colliders taking part now (enabled, on active objects, with the shape values
// they have now) at the poses the last physics step left them in; a transform moved by code
// since then reaches the physics world at the next step. Triggers are not hit unless asked for.
#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Shape;
class PhysicsBody;
class Transform;

enum class TriggerQuery {
    UseGlobal,  // as Physics::castsHitTriggers says
    Ignore,
    Collide,
};

struct CastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Shape* shape = nullptr;
    PhysicsBody* body = nullptr;  // the body the shape belongs to, if any
    Transform* transform = nullptr;  // the PhysicsBody's transform if there is one, else the collider's
};

class Physics {
public:
    static constexpr int AllLayers = ~0;
    // Casts longer than this (an "infinite" cast) are cut to it.
    static constexpr float kMaxCastDistance = 10000.0f;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The closest hit along `direction` within maxDistance. A ray that starts inside a collider
    // does not see that collider. Layers are SceneObject::layer bits of layerMask.
    static bool CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, CastHit* hit = nullptr,
                        int layerMask = AllLayers, TriggerQuery q = TriggerQuery::UseGlobal);
    // The same with the hit before the distance, for callers that want every hit and no limit.
    static bool CastRay(glm::vec3 origin, glm::vec3 direction, CastHit* hit, float maxDistance = kInfinity,
                        int layerMask = AllLayers, TriggerQuery q = TriggerQuery::UseGlobal);
    // Sweeps a sphere of `radius` from origin. A collider holding the sphere's centre at the
    // start (the caster's own capsule) is not hit, nor is a surface the sphere moves away from;
    // one it already touches ahead is hit at distance 0. `distance` is how far the centre moved.
    static bool CastSphere(glm::vec3 origin, float radius, glm::vec3 direction, CastHit* hit,
                           float maxDistance = kInfinity, int layerMask = AllLayers,
                           TriggerQuery q = TriggerQuery::UseGlobal);

    static glm::vec3 gravity();  // (0, -9.81, 0) unless set
    static void SetGravity(glm::vec3 g);

    // Whether UseGlobal casts hit triggers; false at start and after a reset.
    static bool castsHitTriggers;
};

}  // namespace engine

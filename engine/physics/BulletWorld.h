#pragma once
// Inside of PhysicsWorld: the Bullet objects and the body slots. Only the physics layer's own
// sources (and its benchmark, which builds a bare Bullet world to compare with) include this.
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Broadphase groups. The masks pair only what needs a narrowphase: anything against a dynamic
// body, and trigger pairs where at least one side moves. Static against static or kinematic,
// and a static trigger against static scenery, never meet.
namespace physics_group {
constexpr int Dynamic = 1 << 0;
constexpr int Static = 1 << 1;
constexpr int Kinematic = 1 << 2;
constexpr int StaticTrigger = 1 << 3;
constexpr int MovingTrigger = 1 << 4;
constexpr int All = Dynamic | Static | Kinematic | StaticTrigger | MovingTrigger;

constexpr int SolidMask(BodyType type) {
    switch (type) {
        case BodyType::Dynamic: return All;
        case BodyType::Static: return Dynamic | MovingTrigger;
        case BodyType::Kinematic: return Dynamic | StaticTrigger | MovingTrigger;
    }
    return 0;
}
constexpr int SolidGroup(BodyType type) {
    return type == BodyType::Dynamic ? Dynamic : type == BodyType::Static ? Static : Kinematic;
}
constexpr int TriggerGroup(BodyType type) {
    return type == BodyType::Static ? StaticTrigger : MovingTrigger;
}
constexpr int TriggerMask(BodyType type) {
    return type == BodyType::Static ? (Dynamic | Kinematic | MovingTrigger) : All;
}
}  // namespace physics_group

// Bullet puts dynamic bodies to sleep below 0.8 m/s by default, which would freeze a slowly
// rolling ball; at 0.1 a ball rolls on until it has nearly stopped.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

inline btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// The collision shape of one body. Bullet places a rigid body at its centre of mass, so the
// shapes are built around `centerOfMass` (given in the body's own frame) and the body's Bullet
// transform is the origin pose moved by it.
struct BodyShapes {
    std::unique_ptr<btCollisionShape> root;
    std::vector<std::unique_ptr<btCollisionShape>> children;  // owned parts of a compound root
    btVector3 centerOfMass{0, 0, 0};
};

// Logs (naming `op`) and clamps sizes that are not positive and finite.
BodyShapes BuildShapes(std::span<const ShapeDesc> shapes, std::string_view op);
btVector3 LocalInertia(const BodyShapes& shapes, float mass);

struct Body {
    uint32_t generation = 1;
    bool alive = false;
    uint64_t serial = 0;  // creation order, never reused; orders trigger pairs
    BodyType type = BodyType::Static;
    bool trigger = false;
    bool enabled = true;
    bool inWorld = false;
    bool alwaysAwake = false;
    float mass = 1.0f;
    int tag = 0;
    int layer = 0;
    uint64_t user = 0;
    BodyShapes shapes;
    // Solid bodies have only `rigid`. Triggers have a `ghost` that senses; a moving trigger also
    // has a `rigid` that carries its pose, and the ghost is placed on it before every step. Only
    // a dynamic trigger's carrier joins the Bullet world (in no broadphase group), since Bullet
    // must integrate it; a kinematic one would only add a broadphase entry.
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btGhostObject> ghost;

    bool RigidSimulated() const { return rigid && (!trigger || type == BodyType::Dynamic); }

    btCollisionObject* Placed() const {
        return rigid ? static_cast<btCollisionObject*>(rigid.get()) : ghost.get();
    }
};

// A trigger pair that touched in the last pass. Keys are the bodies' serials, trigger first.
struct TriggerPair {
    uint64_t serialA = 0;
    uint64_t serialB = 0;
    uint64_t began = 0;  // pass counter value when the contact began
    BodyId a;
    BodyId b;
    uint64_t userA = 0;
    uint64_t userB = 0;
    int tagA = 0;
    int tagB = 0;
    bool bIsTrigger = false;

    bool KeyBefore(const TriggerPair& o) const {
        return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
    }
    bool SameKey(const TriggerPair& o) const { return serialA == o.serialA && serialB == o.serialB; }
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Declaration order is construction order: each Bullet part needs the ones above it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btGhostPairCallback ghostPairs;  // keeps every ghost's overlap list; outlives the broadphase
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<Body> bodies;  // slot 0 stays empty so that index 0 means null
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> triggerSlots;
    uint64_t nextSerial = 1;
    uint64_t passCount = 0;
    int liveCount = 0;

    // Trigger pass state, reused every step so that a steady step does not allocate.
    std::vector<TriggerPair> previousPairs;
    std::vector<TriggerPair> currentPairs;
    std::vector<TriggerPair> nextPairs;
    std::vector<std::pair<TriggerPair, TriggerPhase>> ordered;
    std::vector<TriggerEvent> events;
    btManifoldArray manifolds;

    // Live body or null, without a word.
    Body* Peek(BodyId id);
    const Body* Peek(BodyId id) const;
    // Live body, or a log line naming `op` and null.
    Body* Find(BodyId id, std::string_view op);
    const Body* Find(BodyId id, std::string_view op) const;
    // As Find, and also refuses (with a log line) static bodies, which have no motion to change.
    Body* FindMoving(BodyId id, std::string_view op);
    const Body* FindMoving(BodyId id, std::string_view op) const;

    void AddToWorld(Body& body);
    void RemoveFromWorld(Body& body);
    Pose PoseOf(const Body& body) const;
    btTransform PlacedTransform(const Pose& pose, const Body& body) const;

    void PlaceGhostsOnCarriers();
    // Bullet's near-phase callback, with the one shortcut triggers allow (see PhysicsTriggers.cpp).
    static void SenseNear(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                          const btDispatcherInfo& info);
    void TriggerPass();
    bool Touching(btCollisionObject* ghost, btCollisionObject* other);
    // Whether a cast may hit this object.
    bool Accepts(const btCollisionObject* object, const QueryOptions& options) const;
};

}  // namespace engine

// Ray and sphere casts. Bullet's casts hit trigger objects by default, so every candidate goes
// through Accepts, which applies the caller's options.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

// Surfaces up to this far past maxDist still count: a resting character's feet sit on the floor
// to within micrometres either way, and a ground probe that ends exactly at the feet must not
// flicker between hit and miss.
constexpr float kEndTolerance = 1e-3f;

// Both casts run this first. The length test keeps normalize away from a division by nearly zero,
// which would give a useless direction.
bool ValidCast(glm::vec3 origin, glm::vec3 dir, float maxDist, std::string_view op) {
    bool finite = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z) &&
                  std::isfinite(dir.x) && std::isfinite(dir.y) && std::isfinite(dir.z);
    if (!finite || glm::length(dir) < 1e-6f) {
        Log::Error(std::string(op) + ": the origin or direction is not finite or the direction "
                   "is zero; pass a finite origin and a non-zero direction, nothing was cast");
        return false;
    }
    // Infinity is refused because the end point is origin + d * length and has to be finite.
    // Physics cuts its casts to kMaxCastDistance before they get here, and returns without a log
    // line for a length of 0.
    if (!(maxDist > 0.0f) || !std::isfinite(maxDist)) {
        Log::Error(std::string(op) + ": maxDist is " + std::to_string(maxDist) +
                   "; pass a positive finite length, nothing was cast");
        return false;
    }
    return true;
}

// The base class keeps the closest hit; only the choice of candidates is changed. It holds
// references to the caller's options, so it must not outlive the cast it was made for.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorld::Impl& w, const QueryOptions& o, const btVector3& from,
                const btVector3& to)
        : ClosestRayResultCallback(from, to), world(w), options(o) {}

    // Takes the place of Bullet's own group and mask test, and runs before the ray is tested
    // against the object's shape.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), options);
    }

    const PhysicsWorld::Impl& world;
    const QueryOptions& options;
};

struct SphereCallback : btCollisionWorld::ConvexResultCallback {
    SphereCallback(const PhysicsWorld::Impl& w, const QueryOptions& o) : world(w), options(o) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), options);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // Bullet's sweep reports only surfaces the sphere moves into, so the floor under an
        // upward cast from the feet never shows up here; the tests pin that down.
        btVector3 n = normalInWorld
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Lowering the closest fraction makes Bullet pass over anything farther away, so each
        // later result is at least as near and may simply overwrite the last one.
        m_closestHitFraction = r.m_hitFraction;
        hitObject = r.m_hitCollisionObject;
        normal = n;
        // Despite its name, Bullet fills this in world space for sweeps, so it needs no transform,
        // unlike the normal.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }

    const PhysicsWorld::Impl& world;
    const QueryOptions& options;
    // Stays null until something is hit, which is how CastSphere tells a miss.
    const btCollisionObject* hitObject = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

}  // namespace

bool PhysicsWorld::Impl::Accepts(const btCollisionObject* object, const QueryOptions& o) const {
    // The user index of a collision object is its slot in bodies; the casts below rely on the same
    // link to name what they hit.
    uint32_t slot = static_cast<uint32_t>(object->getUserIndex());
    const Body& b = bodies[slot];
    if (b.trigger) {
        if (object != b.ghost.get()) return false;  // a moving trigger's carrier has no surface
        if (o.ignoreTriggers) return false;
    }
    // The generation has to match too: an old id whose slot now holds another body must not hide
    // the new one.
    if (slot == o.ignoreBody.index && b.generation == o.ignoreBody.generation) return false;
    // Layer 3 passes a mask of 8, since 8 >> 3 is 1. The layer must stay below 32, because a
    // longer shift of a 32-bit mask is undefined.
    return (o.layerMask >> b.layer) & 1u;
}

bool PhysicsWorld::RayCast(glm::vec3 origin, glm::vec3 dir, float maxDist, RayHit* out,
                           const QueryOptions& options) const {
    if (!ValidCast(origin, dir, maxDist, "PhysicsWorld::RayCast")) return false;
    glm::vec3 d = glm::normalize(dir);
    // A cast of 2 is traced over 2.001, so a reported distance can exceed maxDist by up to the
    // tolerance.
    float length = maxDist + kEndTolerance;
    btVector3 from = ToBt(origin);
    btVector3 to = ToBt(origin + d * length);
    RayCallback cb(*impl_, options, from, to);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    // A caller that only wants to know whether something was hit may pass null.
    if (out) {
        const Body& b = impl_->bodies[static_cast<uint32_t>(cb.m_collisionObject->getUserIndex())];
        out->point = ToGlm(cb.m_hitPointWorld);
        out->normal = ToGlm(cb.m_hitNormalWorld.normalized());
        // The fraction belongs to the lengthened ray and must be multiplied by length, not
        // maxDist: 0.5 of a cast of 2 is 1.0005.
        out->distance = cb.m_closestHitFraction * length;
        out->body = BodyId{static_cast<uint32_t>(cb.m_collisionObject->getUserIndex()), b.generation};
        out->userValue = b.user;
    }
    return true;
}

bool PhysicsWorld::CastSphere(glm::vec3 origin, float radius, glm::vec3 dir, float maxDist,
                              RayHit* out, const QueryOptions& options) const {
    constexpr std::string_view op = "PhysicsWorld::CastSphere";
    if (!ValidCast(origin, dir, maxDist, op)) return false;
    // The negated comparison also turns away NaN.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error(std::string(op) + ": radius is " + std::to_string(radius) +
                   "; pass a positive finite radius, nothing was cast");
        return false;
    }
    glm::vec3 d = glm::normalize(dir);
    float length = maxDist + kEndTolerance;
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + d * length));
    SphereCallback cb(*impl_, options);
    // The sphere keeps the same rotation at both ends, so it only slides along the line. The last
    // argument is the penetration Bullet may allow, none here.
    impl_->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.hitObject) return false;
    if (out) {
        const Body& b = impl_->bodies[static_cast<uint32_t>(cb.hitObject->getUserIndex())];
        out->point = ToGlm(cb.point);
        out->normal = ToGlm(cb.normal.normalized());
        // This is how far the centre travels, not the distance to the contact point. A sphere of
        // radius 0.5 sent straight at a wall 3 away reports about 2.5.
        out->distance = cb.m_closestHitFraction * length;
        out->body = BodyId{static_cast<uint32_t>(cb.hitObject->getUserIndex()), b.generation};
        out->userValue = b.user;
    }
    return true;
}

}  // namespace engine

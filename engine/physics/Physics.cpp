#include "engine/physics/Physics.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

bool Physics::castsHitTriggers = false;

namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Checks a cast; false (with a line for a caller's mistake) when there is nothing to cast.
// A zero length is a cast that cannot hit anything, not a mistake.
bool Castable(glm::vec3 origin, glm::vec3 dir, float& maxDistance, const char* op) {
    if (!Finite(origin) || !Finite(dir) || glm::length(dir) < 1e-6f) {
        Log::Error(std::string(op) + ": the origin is not finite or the direction is zero; pass a point and a "
                   "non-zero direction (nothing was cast)");
        return false;
    }
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Error(std::string(op) + ": maxDistance " + std::to_string(maxDistance) +
                   " is negative; pass a length of 0 or more, or leave it out for no limit (nothing was cast)");
        return false;
    }
    if (maxDistance == 0.0f) return false;
    maxDistance = std::fmin(maxDistance, Physics::kMaxCastDistance);
    return true;
}

QueryOptions Options(int layerMask, TriggerQuery q) {
    QueryOptions o;
    o.ignoreTriggers = q == TriggerQuery::Ignore ||
                       (q == TriggerQuery::UseGlobal && !Physics::castsHitTriggers);
    o.layerMask = static_cast<uint32_t>(layerMask);
    return o;
}

struct StartedInside {
    BodyId body;
    uint64_t user = 0;
    int tag = 0;
};
StartedInside gStartedInside;

void Fill(CastHit* out, const RayHit& h) {
    if (!out) return;
    const PhysicsWorld& w = PhysicsSystem::Get().world();
    int tag = w.Tag(h.body);
    Shape* c = nullptr;
    PhysicsBody* rb = PhysicsSystem::PhysicsBodyOfBody(h.userValue, tag);
    if (rb) {
        c = PhysicsSystem::PartNear(rb, h.point);
    } else {
        c = PhysicsSystem::ShapeOfBody(h.userValue, tag);
        rb = c ? c->attachedBody() : nullptr;
    }
    out->point = h.point;
    out->normal = h.normal;
    out->distance = h.distance;
    out->shape = c;
    out->body = rb;
    out->transform = rb ? rb->transform() : c ? c->transform() : nullptr;
}

}  // namespace

bool Physics::CastRay(glm::vec3 origin, glm::vec3 direction, float maxDistance, CastHit* hit, int layerMask,
                      TriggerQuery q) {
    if (!Castable(origin, direction, maxDistance, "Physics.CastRay")) return false;
    PhysicsSystem& s = PhysicsSystem::Get();
    s.SyncBodies();
    RayHit h;
    if (!s.world().RayCast(origin, direction, maxDistance, &h, Options(layerMask, q))) return false;
    Fill(hit, h);
    return true;
}

bool Physics::CastRay(glm::vec3 origin, glm::vec3 direction, CastHit* hit, float maxDistance, int layerMask,
                      TriggerQuery q) {
    return CastRay(origin, direction, maxDistance, hit, layerMask, q);
}

bool Physics::CastSphere(glm::vec3 origin, float radius, glm::vec3 direction, CastHit* hit, float maxDistance,
                         int layerMask, TriggerQuery q) {
    if (!Castable(origin, direction, maxDistance, "Physics.CastSphere")) return false;
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error("Physics.CastSphere: radius " + std::to_string(radius) +
                   " must be above 0; pass the sphere's radius (nothing was cast)");
        return false;
    }
    PhysicsSystem& s = PhysicsSystem::Get();
    s.SyncBodies();
    const PhysicsWorld& w = s.world();
    QueryOptions o = Options(layerMask, q);
    RayHit h;
    // The body the last cast started inside, when it holds this origin too (a character checks
    // its headroom from inside its own capsule every step): leaving it out from the start gives
    // the result of the two casts below with one, unless what it hits holds the origin as well.
    StartedInside& inside = gStartedInside;
    if (w.IsValid(inside.body) && w.UserValue(inside.body) == inside.user && PhysicsSystem::BodyHolds(inside.user, inside.tag, origin)) {
        QueryOptions without = o;
        without.ignoreBody = inside.body;
        if (!w.CastSphere(origin, radius, direction, maxDistance, &h, without)) return false;
        if (!PhysicsSystem::BodyHolds(h.userValue, w.Tag(h.body), origin)) {
            Fill(hit, h);
            return true;
        }
    }
    if (!w.CastSphere(origin, radius, direction, maxDistance, &h, o)) return false;
    // Bullet reports the shape the sweep starts inside at distance 0. The caster's own capsule
    // (a headroom check from the feet up) is the usual one; cast again without it.
    if (PhysicsSystem::BodyHolds(h.userValue, w.Tag(h.body), origin)) {
        inside = {h.body, h.userValue, w.Tag(h.body)};
        o.ignoreBody = h.body;
        if (!w.CastSphere(origin, radius, direction, maxDistance, &h, o)) return false;
    }
    Fill(hit, h);
    return true;
}

glm::vec3 Physics::gravity() {
    const PhysicsSystem& ps = PhysicsSystem::Get();
    return ps.HasWorld() ? ps.world().Gravity() : PhysicsWorld::DefaultGravity();
}

void Physics::SetGravity(glm::vec3 g) {
    if (!Finite(g)) {
        Log::Error("Physics.gravity: the value is not finite; pass finite numbers (the gravity is unchanged)");
        return;
    }
    // A world not made yet will have the default (every run's reset sets it).
    if (!PhysicsSystem::Get().HasWorld() && g == PhysicsWorld::DefaultGravity()) return;
    PhysicsSystem::Get().world().SetGravity(g);
}

}  // namespace engine

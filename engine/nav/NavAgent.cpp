/*
 * Links agent components to the crowd simulation that moves them. An activated agent is listed
 * and, once a crowd exists for the active scene, gets an id in it; an empty id means it is not
 * simulated. Each navigation phase first tells the crowd about transforms moved by other code,
 * then advances it, then writes positions and headings back and records them for the next
 * comparison. The agent's own calls go straight to the crowd and fall back to a neutral answer
 * without an id or a crowd.
 */
#include "engine/nav/NavAgent.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

NavSystem& NavSystem::Get() {
    static NavSystem s;
    return s;
}

void NavSystem::Register(NavAgent* a) {
    // Deactivated agents stay listed, so one that is switched on again must not be added twice.
    if (std::find(agents_.begin(), agents_.end(), Ref<NavAgent>(a)) == agents_.end()) agents_.push_back(a);
    // The crowd is made on the scene's first navigation phase; until then the old scene's crowd
    // (if any) is not this agent's.
    if (!crowd_ || a->id_ || builtFor_ != World::Get().activeScene) return;
    // The crowd gets the values the fields hold now. Later changes to speed or stopping distance
    // go through SetSpeed and SetStoppingDistance, which pass them on.
    AgentParams p;
    p.radius = a->radius;
    p.height = a->height;
    p.speed = a->speed;
    p.acceleration = a->acceleration;
    p.angularSpeed = a->angularSpeed;
    p.stoppingDistance = a->stoppingDistance;
    p.obstacleAvoidance = a->obstacleAvoidance;
    p.autoBraking = a->autoBraking;
    a->id_ = crowd_->AddAgent(a->transform()->position(), p);
    // Without this the next navigation phase would take the spawn position for a move by other
    // code and warp the agent.
    a->syncedPosition_ = a->transform()->position();
    if ((!a->id_ || !crowd_->IsOnMesh(a->id_)) && !a->warnedNoMesh_) {
        a->warnedNoMesh_ = true;
        Log::Warning("NavAgent on '" + a->name() + "' is not on the navigation mesh; it stays where it is");
    }
}

// Only the crowd entry goes. The list entry stays until the component is freed, so the loops in
// Navigation test the id as well as the reference.
void NavSystem::Unregister(NavAgent* a) {
    if (crowd_ && a->id_) crowd_->RemoveAgent(a->id_);
    a->id_ = {};
}

void NavSystem::Navigation(float dt) {
    World& w = World::Get();
    if (builtFor_ != w.activeScene) BuildForActiveScene();
    if (!crowd_) return;
    // Agents moved by code (a teleport, a seat) start from where they were put; a turn alone
    // is no move and keeps the path.
    for (auto& r : agents_) {
        NavAgent* a = r.Get();
        if (!a || !a->id_ || !a->IsRunning()) continue;
        Vec3 p = a->transform()->position();
        // The small tolerance keeps rounding noise from counting as a teleport.
        if (glm::distance(p, a->syncedPosition_) > 1e-4f) {
            crowd_->Warp(a->id_, p);
            a->syncedPosition_ = p;
        }
    }
    // The focus is refreshed only when there are more agents than get full detail; a missing
    // callback, or one returning false, clears it.
    if (crowd_->AgentCount() > crowd_->Detail().fullDetailAgents) {
        Vec3 focus;
        if (detailFocus && detailFocus(focus)) crowd_->SetDetailFocus(focus);
        else crowd_->ClearDetailFocus();
    }
    crowd_->Advance(dt);
    for (auto& r : agents_) {
        NavAgent* a = r.Get();
        if (!a || !a->id_ || !a->IsRunning()) continue;
        Transform* t = a->transform();
        // Must be read before SetPosition below, which may itself change the version.
        const bool untouched = t->Version() == a->syncedVersion_;
        const Vec3 velocity = crowd_->Velocity(a->id_);
        // A far agent between its turns is shown where its last move was heading (so its body
        // keeps its speed for the physics too); its next turn corrects the little difference.
        if (a->updatePosition) {
            Vec3 p = crowd_->Position(a->id_);
            // Height is not extrapolated. At velocity (2, 1, 0), 0.05 seconds after its last move,
            // the agent is shown 0.1 further along x and no higher.
            if (const float since = crowd_->SinceMoved(a->id_); since > 0) p += Vec3(velocity.x, 0, velocity.z) * since;
            t->SetPosition(p);
        }
        if (a->updateRotation) {
            Vec3 v = velocity;
            v.y = 0;
            // Below 0.05 units per second the direction is too unsteady to face, so the heading is
            // kept. The turn is also skipped when the agent already faces this same velocity and
            // nothing has touched its transform.
            if (glm::length(v) > 0.05f && !(untouched && a->faced_ && v == a->facedVelocity_)) {
                // Turn toward the walking direction at the agent's angular speed.
                Vec3 f = t->forward();
                f.y = 0;
                float cur = std::atan2(f.x, f.z), want = std::atan2(v.x, v.z);
                // Wraps the difference into half a turn either way, so the agent takes the short
                // way round: from 170 to -170 degrees the raw -340 becomes 20.
                float diff = std::remainder(want - cur, 2.0f * glm::pi<float>());
                float step = glm::radians(a->angularSpeed) * dt;
                float turn = std::clamp(diff, -step, step);
                // Replaces the whole rotation with a pure yaw, so any pitch or roll is dropped.
                t->SetRotation(glm::angleAxis(cur + turn, Vec3(0, 1, 0)));
                // The clamp returns diff unchanged once it fits in this frame's step, so exact
                // equality means the turn is complete.
                a->faced_ = turn == diff;
                a->facedVelocity_ = v;
            }
        }
        // Read back from the transform rather than taken from the crowd, so the next comparison
        // sees only changes made by others, even when updatePosition is off.
        a->syncedPosition_ = t->position();
        a->syncedVersion_ = t->Version();
    }
    // Forget agents that are gone.
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavAgent>& r) { return !r; }), agents_.end());
}

bool NavSystem::CalculatePath(Vec3 from, Vec3 to, NavPath& path) {
    // Lets a path be asked for before the scene's first navigation phase.
    if (builtFor_ != World::Get().activeScene) BuildForActiveScene();
    path.corners.clear();
    if (!mesh_) {
        path.status = PathStatus::Invalid;
        return false;
    }
    path.status = mesh_->CalculatePath(from, to, path.corners);
    // Any status but Invalid counts as success, provided there is at least one corner.
    return path.status != PathStatus::Invalid && !path.corners.empty();
}

void NavAgent::OnActivate() { NavSystem::Get().Register(this); }
void NavAgent::OnDeactivate() { NavSystem::Get().Unregister(this); }

namespace {
NavCrowd* C() { return NavSystem::Get().Crowd(); }
}  // namespace

// The target is not remembered when the agent is outside the crowd: the call returns false and
// must be repeated later.
bool NavAgent::SetDestination(Vec3 target) { return id_ && C() && C()->SetDestination(id_, target); }
Vec3 NavAgent::destination() const { return id_ && C() ? C()->Destination(id_) : transform()->position(); }
void NavAgent::ResetPath() { if (id_ && C()) C()->ResetPath(id_); }
// The transform moves even when there is no crowd entry, though the result is then false.
bool NavAgent::Warp(Vec3 p) {
    transform()->SetPosition(p);
    if (!id_ || !C()) return false;
    bool ok = C()->Warp(id_, p);
    // Marks the move as known, so Navigation does not warp the agent a second time.
    syncedPosition_ = p;
    return ok;
}
// The field is kept too, so an agent not yet in the crowd joins with this speed.
void NavAgent::SetSpeed(float s) {
    speed = s;
    if (id_ && C()) C()->SetSpeed(id_, s);
}
void NavAgent::SetStoppingDistance(float d) {
    stoppingDistance = d;
    if (id_ && C()) C()->SetStoppingDistance(id_, d);
}
// Unlike the speed, this is not stored: outside the crowd the call has no effect.
void NavAgent::SetStopped(bool s) { if (id_ && C()) C()->SetStopped(id_, s); }
bool NavAgent::isStopped() const { return id_ && C() && C()->IsStopped(id_); }
// Outside the crowd this is 0, which looks like having arrived; hasPath or isOnNavMesh tells the
// two apart.
float NavAgent::remainingDistance() const { return id_ && C() ? C()->RemainingDistance(id_) : 0.0f; }
// The fallback compares the same 0 that remainingDistance returns, so both agree: true for 0.5,
// false for 0.
bool NavAgent::remainingDistanceBelow(float d) const { return id_ && C() ? C()->RemainingDistanceBelow(id_, d) : 0.0f < d; }
Vec3 NavAgent::desiredVelocity() const { return id_ && C() ? C()->DesiredVelocity(id_) : Vec3(0); }
Vec3 NavAgent::velocity() const { return id_ && C() ? C()->Velocity(id_) : Vec3(0); }
Vec3 NavAgent::nextPosition() const { return id_ && C() ? C()->Position(id_) : transform()->position(); }
bool NavAgent::hasPath() const { return id_ && C() && C()->HasPath(id_); }
bool NavAgent::pathPending() const { return id_ && C() && C()->PathPending(id_); }
bool NavAgent::isOnNavMesh() const { return id_ && C() && C()->IsOnMesh(id_); }

// Only the settings are registered; the crowd id and the synced values are runtime state.
void NavAgent::Reflect(TypeBuilder<NavAgent>& t) {
    t.Field("speed", &NavAgent::speed);
    t.Field("angularSpeed", &NavAgent::angularSpeed);
    t.Field("acceleration", &NavAgent::acceleration);
    t.Field("stoppingDistance", &NavAgent::stoppingDistance);
    t.Field("radius", &NavAgent::radius);
    t.Field("height", &NavAgent::height);
    t.Field("autoBraking", &NavAgent::autoBraking);
    t.Field("obstacleAvoidance", &NavAgent::obstacleAvoidance);
    t.Field("updatePosition", &NavAgent::updatePosition);
    t.Field("updateRotation", &NavAgent::updateRotation);
}

void RegisterNavTypes() { Registry::Get().Register<NavAgent>("NavAgent"); }

}  // namespace engine

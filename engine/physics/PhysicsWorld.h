#pragma once
// The 3D physics world: bodies made of boxes, spheres and capsules, one fixed step at a time,
// trigger contacts after each step, and ray and sphere casts. Built on Bullet, which stays
// behind this header; game objects are unknown here (the component wrapper maps them to ids).
//
// Misuse by a caller (a dead id, a bad size, a static body asked to move) writes one log line
// naming the operation and the fix, and the call does nothing or returns a neutral value.
#include <memory>
#include <span>
#include <vector>

#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Default (0, -9.81, 0).
    // A new world's gravity.
    static glm::vec3 DefaultGravity() { return {0.0f, -9.81f, 0.0f}; }
    void SetGravity(glm::vec3 gravity);
    glm::vec3 Gravity() const;

    // Exactly one simulation step of dt seconds, then the trigger pass. dt must be > 0; the
    // caller owns the fixed step (0.02 s in the game) and decides how many steps a frame needs.
    // A steady step (no bodies created or destroyed) does not allocate once the reused lists
    // have room for the most trigger contacts seen at once (64 from the start).
    void Step(float dt);

    // Returns the null id (and logs) only when the world has no room for more ids.
    BodyId CreateBody(const BodyDesc& desc);
    // The body leaves at once; triggers it was inside report Exit after the next Step.
    void DestroyBody(BodyId id);
    bool IsValid(BodyId id) const;
    int BodyCount() const;

    // A disabled body is out of the simulation: it does not move, collide, trigger or get hit by
    // casts, and its trigger contacts end with Exit after the next Step. Poses and velocities set
    // meanwhile are kept; enabling it again puts it back where it was last placed.
    void SetEnabled(BodyId id, bool enabled);
    bool IsEnabled(BodyId id) const;

    // Switches a Dynamic body to Kinematic (velocities zeroed, it then follows SetPose) or back.
    // Static bodies cannot switch: create them Dynamic or Kinematic.
    void SetKinematic(BodyId id, bool kinematic);
    BodyType Type(BodyId id) const;
    bool IsTrigger(BodyId id) const;

    // Per-axis scale of rotation; (0,0,0) freezes rotation, as a character's capsule needs.
    void SetAngularFactor(BodyId id, glm::vec3 factor);
    // Setting a velocity wakes the body; wake false leaves its sleep as it is (drag: slowing a
    // body down must not keep it from falling asleep). Kinematic bodies ignore it: their velocity
    // comes from the poses they are given (a kinematic trigger's reads zero).
    void SetLinearVelocity(BodyId id, glm::vec3 velocity, bool wake = true);
    glm::vec3 LinearVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, glm::vec3 velocity, bool wake = true);
    glm::vec3 AngularVelocity(BodyId id) const;
    // A force in newtons applied during the next Step only (then cleared), like gravity.
    void AddForce(BodyId id, glm::vec3 force);
    // Never lets the body fall asleep; sleeping bodies ignore velocities set on them.
    void SetAlwaysAwake(BodyId id, bool awake);
    bool IsSleeping(BodyId id) const;

    // Kinematic: the pose to reach in the next Step (the body moves there with the velocity that
    // takes, pushing what is in the way). Static and Dynamic: a teleport that keeps velocity.
    void SetPose(BodyId id, const Pose& pose);
    // Dynamic bodies report the simulated pose.
    Pose GetPose(BodyId id) const;

    // Replaces all shapes at run time (a crouching capsule): the origin stays where it is, the
    // centre of mass follows the new shapes, velocity is kept.
    void SetShapes(BodyId id, std::span<const ShapeDesc> shapes);

    uint64_t UserValue(BodyId id) const;
    void SetTag(BodyId id, int tag);
    int Tag(BodyId id) const;

    // Trigger contacts of the last Step. Reported pairs: a trigger and any other enabled body
    // (trigger or not), provided at least one of the two is Dynamic or Kinematic, so that a
    // static trigger zone sunk into the static floor never reports the floor. Touching means
    // the shapes really overlap (contact distance below zero), not merely their bounding boxes.
    // Contacts are those Bullet finds during the step, at the poses the bodies had as it began.
    // Enter: new this step; Stay: once per step while it lasts; Exit: ended this step, also
    // because one side was destroyed or disabled (ids in such an event may no longer be valid:
    // the user values and tags carried in it are the last known ones).
    // Order: by when the pair began to touch, then by the creation order of its bodies, so runs
    // are repeatable. The vector stays untouched until the next Step: callbacks dispatched from
    // it may create, destroy, enable or disable bodies freely; their effect shows next Step.
    const std::vector<TriggerEvent>& TriggerEvents() const;

    // Closest hit along dir (normalised here) within maxDist; a surface up to 1 mm further
    // still counts, so that a probe ending exactly on the floor finds it. A ray starting inside
    // a shape does not see that shape.
    bool RayCast(glm::vec3 origin, glm::vec3 dir, float maxDist, RayHit* out,
                 const QueryOptions& options = {}) const;
    // Sweeps a sphere from origin along dir. Surfaces the sphere is leaving at the start (the
    // floor under an upward cast from the feet) are not hits; an obstacle it already touches
    // ahead is a hit at distance 0.
    bool CastSphere(glm::vec3 origin, float radius, glm::vec3 dir, float maxDist, RayHit* out,
                    const QueryOptions& options = {}) const;

    // Defined in BulletWorld.h; named here only so the layer's own sources can reach it.
    // Nothing was ever made in it, stepped or set: a new world would be the same one (a reset
    // keeps it rather than build Bullet's pools again, some 4.5 M instructions).
    bool Untouched() const { return !touched_; }

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    bool touched_ = false;
};

}  // namespace engine

#pragma once
// The 3D physics of game objects: one PhysicsWorld whose bodies mirror the colliders and
// rigidbodies taking part in play, stepped once per physics step of the frame.
//
// Each physics step (World::PhysicsStep, after FixedUpdate and the routines waiting for it):
//   1. sync: bodies for colliders and rigidbodies that came, went or changed shape;
//   2. push: kinematic bodies, and any body whose transform was moved by code, take the pose
//      of their transform; forces and velocity changes asked for since the last step apply;
//   3. one PhysicsWorld::Step;
//   4. pull: dynamic bodies write their pose into their transform (origin = object position);
//   5. trigger notices: OnTriggerEnter/Stay/Exit(other collider) go to the trigger's object and
//      to the other collider's object, and to the object of the Rigidbody either collider
//      belongs to when that is another object. Colliders of one Rigidbody never notify each
//      other. Inactive objects are not told. Handlers may create, destroy, enable and disable
//      anything: the world defers destruction, and body changes show from the next step. An
//      exit is told only while the collider that left still exists (a destroyed one is gone
//      by the next step, as in Unity).
// Objects deactivated, colliders disabled and components destroyed leave the physics world at
// once; the zones they were in report the exit after the next step.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsSystem : public System {
public:
    static PhysicsSystem& Get();

    void PhysicsStep(float dt) override;
    // A fresh physics world (default gravity, no bodies). Components still taking part get new
    // bodies at the next sync.
    void Reset() override;

    // Brings the bodies in line with the components; casts call it first.
    void SyncBodies();
    PhysicsWorld& world() { return *world_; }
    const PhysicsWorld& world() const { return *world_; }

    // Bodies carry their component's instance id as user value, and what it is as tag.
    static constexpr int kColliderTag = 1;
    static constexpr int kRigidbodyTag = 2;
    // The component of a body from a cast or trigger event; null when it is gone.
    static Collider* ColliderOfBody(uint64_t userValue, int tag);
    static Rigidbody* RigidbodyOfBody(uint64_t userValue, int tag);
    // The collider of a Rigidbody's body nearest to `point`. When none is left in the body (all
    // disabled), the first solid one it had, so that exit notices can still name it.
    static Collider* PartNear(Rigidbody* rb, glm::vec3 point);
    // Whether the point lies inside a shape of the body (the caster of a cast from inside it).
    static bool BodyHolds(uint64_t userValue, int tag, glm::vec3 point);

private:
    PhysicsSystem();
    friend class Collider;
    friend class Rigidbody;

    // Called by the components.
    void Join(Collider* c);   // enabled and active: a body follows at the next sync
    void Leave(Collider* c);  // disabled, deactivated or destroyed
    void Requeue(Collider* c);
    void ShapeChanged(Collider* c);
    void Join(Rigidbody* rb);
    void Leave(Rigidbody* rb);
    void Rebuild(Rigidbody* rb);  // the body itself must be made anew (mass)
    void MarkDirty(Rigidbody* rb);

    void Release(Collider* c);
    void Place(Collider* c);
    void AddOwned(Collider* c);
    void RemoveOwned(Collider* c);
    void BuildBody(Rigidbody* rb);
    bool UpdatePartShape(Collider* c, Rigidbody* rb);
    void PushPoses(float dt);
    void PullPoses();
    void DispatchTriggers();

    std::unique_ptr<PhysicsWorld> world_;
    std::vector<Collider*> pending_;
    std::vector<Collider*> owned_;  // colliders with a body of their own (Static, Rider)
    std::vector<Collider*> reshaped_;
    std::vector<Rigidbody*> rigidbodies_;
    std::vector<Rigidbody*> dirty_;
    std::vector<ShapeDesc> scratch_;
};

// Adds the physics system to the world's frame (once per process; repeated calls do nothing).
void InstallPhysics();

}  // namespace engine

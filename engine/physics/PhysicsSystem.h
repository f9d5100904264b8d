#pragma once
// The 3D physics of game objects: one PhysicsWorld whose bodies mirror the colliders and
// rigidbodies taking part in play, stepped once per physics step of the frame.
//
// Each physics step (World::PhysicsStep, after OnPhysicsStep and the routines waiting for it):
//   1. sync: bodies for colliders and rigidbodies that came, went or changed shape;
//   2. push: kinematic bodies, and any body whose transform was moved by code, take the pose
//      of their transform; forces and velocity changes asked for since the last step apply;
//   3. one PhysicsWorld::Step;
//   4. pull: dynamic bodies write their pose into their transform (origin = object position);
//   5. trigger notices: OnTriggerBegin/Stay/Exit(other collider) go to the trigger's object and
//      to the other collider's object, and to the object of the PhysicsBody either collider
//      belongs to when that is another object. Shapes of one PhysicsBody never notify each
//      other. Inactive objects are not told. Handlers may create, destroy, enable and disable
//      anything: the world defers destruction, and body changes show from the next step. An
//      exit is told only while the collider that left still exists (a destroyed one is gone
//      by the next step, and its object cannot be told about anyway).
// Objects deactivated, colliders disabled and components destroyed leave the physics world at
// once; the zones they were in report the exit after the next step.
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Shape;
class PhysicsBody;

class PhysicsSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Physics; }
    static PhysicsSystem& Get();

    void PhysicsStep(float dt) override;
    // A fresh physics world (default gravity, no bodies). Components still taking part get new
    // bodies at the next sync.
    void Reset() override;

    // Brings the bodies in line with the components; casts call it first.
    void SyncBodies();
    // Made on first use: Bullet's pools are some 4 MB to clear, and a menu never needs them.
    bool HasWorld() const { return world_ != nullptr; }
    PhysicsWorld& world() { return EnsureWorld(); }
    const PhysicsWorld& world() const { return const_cast<PhysicsSystem*>(this)->EnsureWorld(); }

    // Bodies carry their component's instance id as user value, and what it is as tag.
    static constexpr int kShapeTag = 1;
    static constexpr int kPhysicsBodyTag = 2;
    // The component of a body from a cast or trigger event; null when it is gone.
    static Shape* ShapeOfBody(uint64_t userValue, int tag);
    static PhysicsBody* PhysicsBodyOfBody(uint64_t userValue, int tag);
    // The collider of a PhysicsBody's body nearest to `point`. When none is left in the body (all
    // disabled), the first solid one it had, so that exit notices can still name it.
    static Shape* PartNear(PhysicsBody* rb, glm::vec3 point);
    // Whether the point lies inside a shape of the body (the caster of a cast from inside it).
    static bool BodyHolds(uint64_t userValue, int tag, glm::vec3 point);

private:
    PhysicsSystem();
    friend class Shape;
    friend class PhysicsBody;

    // Called by the components.
    void Join(Shape* c);   // enabled and active: a body follows at the next sync
    void Leave(Shape* c);  // disabled, deactivated or destroyed
    void Requeue(Shape* c);
    void ShapeChanged(Shape* c);
    void Join(PhysicsBody* rb);
    void Leave(PhysicsBody* rb);
    void Rebuild(PhysicsBody* rb);  // the body itself must be made anew (mass)
    void MarkDirty(PhysicsBody* rb);

    void Release(Shape* c);
    void Place(Shape* c);
    void AddOwned(Shape* c);
    void RemoveOwned(Shape* c);
    void BuildBody(PhysicsBody* rb);
    bool UpdatePartShape(Shape* c, PhysicsBody* rb);
    void PushPoses(float dt);
    void PullPoses();
    void DispatchTriggers();

    PhysicsWorld& EnsureWorld() {
        if (!world_) world_ = std::make_unique<PhysicsWorld>();
        return *world_;
    }
    std::unique_ptr<PhysicsWorld> world_;  // null until something needs it
    std::vector<Shape*> pending_;
    std::vector<Shape*> owned_;  // colliders with a body of their own (Static, Rider)
    std::vector<Shape*> reshaped_;
    std::vector<PhysicsBody*> rigidbodies_;
    std::vector<PhysicsBody*> dirty_;
    std::vector<ShapeDesc> scratch_;
};

// Adds the physics system to the world's frame (once per process; repeated calls do nothing).
void InstallPhysics();

}  // namespace engine

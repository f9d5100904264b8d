// Bodies of the physics world: creation, destruction, motion and the step itself. The trigger
// pass lives in PhysicsTriggers.cpp, the casts in PhysicsQueries.cpp.
#include "engine/physics/PhysicsWorld.h"

#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletWorld.h"

namespace engine {

namespace {

std::string IdText(BodyId id) {
    return std::to_string(id.index) + ":" + std::to_string(id.generation);
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A unit rotation, or identity with a log line when there is nothing to normalise.
glm::quat CleanRotation(const glm::quat& q, std::string_view op) {
    float len = Finite(q) ? glm::length(q) : 0.0f;
    if (len > 1e-6f) return q / len;
    Log::Error(std::string(op) + ": the rotation is zero or not finite; pass a unit quaternion, "
               "using the identity");
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

bool CheckVector(glm::vec3 v, std::string_view op, const char* what) {
    if (Finite(v)) return true;
    Log::Error(std::string(op) + ": the " + what + " is not finite; pass finite numbers, "
               "the call is ignored");
    return false;
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
    dispatcher.setNearCallback(&Impl::SenseNear);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    bodies.emplace_back();  // slot 0: null
    // Room for a busy scene's trigger contacts up front; beyond it the lists grow only when a
    // step has more contacts than any step before.
    constexpr size_t kPairs = 64;
    previousPairs.reserve(kPairs);
    currentPairs.reserve(kPairs);
    nextPairs.reserve(kPairs);
    ordered.reserve(kPairs * 2);
    events.reserve(kPairs * 2);
    manifolds.reserve(16);
}

PhysicsWorld::Impl::~Impl() {
    // The Bullet world still points at every body in it; take them out before anything dies.
    for (Body& b : bodies)
        if (b.alive && b.inWorld) RemoveFromWorld(b);
}

Body* PhysicsWorld::Impl::Peek(BodyId id) {
    if (id.index == 0 || id.index >= bodies.size()) return nullptr;
    Body& b = bodies[id.index];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

const Body* PhysicsWorld::Impl::Peek(BodyId id) const {
    return const_cast<Impl*>(this)->Peek(id);
}

Body* PhysicsWorld::Impl::Find(BodyId id, std::string_view op) {
    Body* b = Peek(id);
    if (!b) {
        Log::Error(std::string(op) + ": body " + IdText(id) +
                   (id.IsNull() ? " is the null id" : " is not alive (destroyed or never created)") +
                   "; use ids returned by CreateBody and drop them after DestroyBody");
    }
    return b;
}

const Body* PhysicsWorld::Impl::Find(BodyId id, std::string_view op) const {
    return const_cast<Impl*>(this)->Find(id, op);
}

Body* PhysicsWorld::Impl::FindMoving(BodyId id, std::string_view op) {
    Body* b = Find(id, op);
    if (b && b->type == BodyType::Static) {
        Log::Error(std::string(op) + ": body " + IdText(id) +
                   " is static and has no motion; create it Dynamic or Kinematic to move it");
        return nullptr;
    }
    return b;
}

const Body* PhysicsWorld::Impl::FindMoving(BodyId id, std::string_view op) const {
    return const_cast<Impl*>(this)->FindMoving(id, op);
}

void PhysicsWorld::Impl::AddToWorld(Body& b) {
    assert(!b.inWorld);
    namespace g = physics_group;
    if (b.RigidSimulated()) {
        if (b.trigger)
            world.addRigidBody(b.rigid.get(), 0, 0);  // a motion carrier meets nothing
        else
            world.addRigidBody(b.rigid.get(), g::SolidGroup(b.type), g::SolidMask(b.type));
    }
    if (b.rigid && b.type == BodyType::Kinematic) {
        // Whatever it did while out of the world was a teleport, not a motion to push with.
        b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    }
    if (b.ghost) {
        if (b.rigid) b.ghost->setWorldTransform(b.rigid->getWorldTransform());
        world.addCollisionObject(b.ghost.get(), g::TriggerGroup(b.type), g::TriggerMask(b.type));
    }
    b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(Body& b) {
    assert(b.inWorld);
    if (b.ghost) world.removeCollisionObject(b.ghost.get());
    if (b.RigidSimulated()) world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
}

Pose PhysicsWorld::Impl::PoseOf(const Body& b) const {
    const btTransform& xf = b.Placed()->getWorldTransform();
    btVector3 origin = xf.getOrigin() - xf.getBasis() * b.shapes.centerOfMass;
    return Pose{ToGlm(origin), ToGlm(xf.getRotation())};
}

btTransform PhysicsWorld::Impl::PlacedTransform(const Pose& pose, const Body& b) const {
    btTransform xf(ToBt(pose.rotation), ToBt(pose.position));
    xf.setOrigin(xf.getOrigin() + xf.getBasis() * b.shapes.centerOfMass);
    return xf;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    if (!CheckVector(gravity, "PhysicsWorld::SetGravity", "gravity")) return;
    impl_->world.setGravity(ToBt(gravity));
}

glm::vec3 PhysicsWorld::Gravity() const { return ToGlm(impl_->world.getGravity()); }

void PhysicsWorld::Step(float dt) {
    Impl& w = *impl_;
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        Log::Error("PhysicsWorld::Step: dt is " + std::to_string(dt) +
                   "; a step needs a positive time (skip the step while time is frozen)");
        w.events.clear();
        return;
    }
    w.PlaceGhostsOnCarriers();
    // maxSubSteps 0: exactly one step of dt. The default would cut dt into 1/60 s pieces and
    // silently drop the remainder.
    w.world.stepSimulation(dt, 0);
    w.TriggerPass();
}

BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    constexpr std::string_view op = "PhysicsWorld::CreateBody";

    uint32_t slot = 0;
    if (!w.freeSlots.empty()) {
        slot = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        // Slots double as Bullet user indices, which are ints.
        if (w.bodies.size() >= static_cast<size_t>(std::numeric_limits<int>::max())) {
            Log::Error(std::string(op) + ": no body ids left; destroy bodies that are not needed");
            return BodyId{};
        }
        slot = static_cast<uint32_t>(w.bodies.size());
        w.bodies.emplace_back();
    }

    Body& b = w.bodies[slot];
    b.alive = true;
    b.serial = w.nextSerial++;
    b.type = desc.type;
    b.trigger = desc.isTrigger;
    b.enabled = true;
    b.alwaysAwake = false;
    b.tag = desc.tag;
    b.user = desc.userValue;
    b.layer = desc.layer;
    if (desc.layer < 0 || desc.layer > 31) {
        Log::Error(std::string(op) + ": layer " + std::to_string(desc.layer) +
                   " is outside 0..31; pick a layer in range, using 0");
        b.layer = 0;
    }
    b.mass = desc.mass;
    if (!(desc.mass > 0.0f) || !std::isfinite(desc.mass)) {
        if (desc.type == BodyType::Dynamic) {
            Log::Error(std::string(op) + ": mass " + std::to_string(desc.mass) +
                       " of a dynamic body; give it a positive mass, using 1");
        }
        b.mass = 1.0f;
    }
    b.shapes = BuildShapes(desc.shapes, op);

    Pose pose{desc.position, CleanRotation(desc.rotation, op)};
    if (!Finite(pose.position)) {
        Log::Error(std::string(op) + ": the position is not finite; pass finite numbers, "
                   "using the origin");
        pose.position = glm::vec3(0.0f);
    }
    btTransform xf = w.PlacedTransform(pose, b);

    if (!b.trigger || b.type != BodyType::Static) {
        bool dynamic = b.type == BodyType::Dynamic;
        float mass = dynamic ? b.mass : 0.0f;
        btRigidBody::btRigidBodyConstructionInfo info(
            mass, nullptr, b.shapes.root.get(),
            dynamic ? LocalInertia(b.shapes, mass) : btVector3(0, 0, 0));
        info.m_startWorldTransform = xf;
        info.m_friction = desc.friction;
        info.m_restitution = desc.restitution;
        info.m_linearDamping = desc.linearDamping;
        info.m_angularDamping = desc.angularDamping;
        info.m_linearSleepingThreshold = kSleepLinear;
        info.m_angularSleepingThreshold = kSleepAngular;
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserIndex(static_cast<int>(slot));
        if (b.type == BodyType::Kinematic) {
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
            b.rigid->forceActivationState(DISABLE_DEACTIVATION);
        }
        if (b.trigger) {
            b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
    }
    if (b.trigger) {
        b.ghost = std::make_unique<btGhostObject>();
        b.ghost->setCollisionShape(b.shapes.root.get());
        b.ghost->setWorldTransform(xf);
        // What a ghost meets is decided by its filter group (see BulletWorld.h). It never
        // sleeps: Bullet skips pairs where both sides sleep, and a body at rest in a zone is
        // still inside it. A still zone does skip the narrow phase with a sleeping body whose
        // contact it already knows (SenseNear).
        b.ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        b.ghost->forceActivationState(DISABLE_DEACTIVATION);
        b.ghost->setUserIndex(static_cast<int>(slot));
        w.triggerSlots.push_back(slot);
    }
    w.AddToWorld(b);
    ++w.liveCount;
    return BodyId{slot, b.generation};
}

void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& w = *impl_;
    Body* b = w.Find(id, "PhysicsWorld::DestroyBody");
    if (!b) return;
    if (b->inWorld) w.RemoveFromWorld(*b);
    if (b->trigger) {
        auto& t = w.triggerSlots;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == id.index) {
                t[i] = t.back();
                t.pop_back();
                break;
            }
        }
    }
    uint32_t generation = b->generation;
    b->ghost.reset();  // the Bullet objects go before the shapes they point at
    b->rigid.reset();
    *b = Body{};
    b->generation = generation + 1;
    // A slot whose generation would wrap is retired, so an old id can never match again.
    if (b->generation != std::numeric_limits<uint32_t>::max()) w.freeSlots.push_back(id.index);
    --w.liveCount;
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl_->Peek(id) != nullptr; }

int PhysicsWorld::BodyCount() const { return impl_->liveCount; }

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl& w = *impl_;
    Body* b = w.Find(id, "PhysicsWorld::SetEnabled");
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    if (enabled)
        w.AddToWorld(*b);
    else
        w.RemoveFromWorld(*b);
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::IsEnabled");
    return b && b->enabled;
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl& w = *impl_;
    Body* b = w.FindMoving(id, "PhysicsWorld::SetKinematic");
    if (!b || (b->type == BodyType::Kinematic) == kinematic) return;
    // Bullet fixes a body's filter and its place in the simulation lists when it is added, so
    // the switch happens outside the world.
    bool wasIn = b->inWorld;
    if (wasIn) w.RemoveFromWorld(*b);
    btRigidBody& r = *b->rigid;
    if (kinematic) {
        b->type = BodyType::Kinematic;
        r.setCollisionFlags(r.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
        r.setMassProps(0.0f, btVector3(0, 0, 0));
        r.updateInertiaTensor();
        r.forceActivationState(DISABLE_DEACTIVATION);
        r.setInterpolationWorldTransform(r.getWorldTransform());
    } else {
        b->type = BodyType::Dynamic;
        r.setCollisionFlags(r.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setMassProps(b->mass, LocalInertia(b->shapes, b->mass));
        r.updateInertiaTensor();
        r.forceActivationState(b->alwaysAwake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        r.activate(true);
    }
    if (wasIn) w.AddToWorld(*b);
}

BodyType PhysicsWorld::Type(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::Type");
    return b ? b->type : BodyType::Static;
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::IsTrigger");
    return b && b->trigger;
}

void PhysicsWorld::SetAngularFactor(BodyId id, glm::vec3 factor) {
    constexpr std::string_view op = "PhysicsWorld::SetAngularFactor";
    Body* b = impl_->FindMoving(id, op);
    if (!b || !CheckVector(factor, op, "factor")) return;
    btVector3 f = ToBt(factor);
    b->rigid->setAngularFactor(f);
    // A frozen axis must also stop turning now, not only stop gaining spin.
    b->rigid->setAngularVelocity(b->rigid->getAngularVelocity() * f);
}

void PhysicsWorld::SetLinearVelocity(BodyId id, glm::vec3 velocity, bool wake) {
    constexpr std::string_view op = "PhysicsWorld::SetLinearVelocity";
    Body* b = impl_->FindMoving(id, op);
    if (!b || !CheckVector(velocity, op, "velocity")) return;
    // Kinematic bodies move by their poses; the motor still writes velocities while the
    // character stands up kinematic, so this is quietly ignored.
    if (b->type != BodyType::Dynamic) return;
    b->rigid->setLinearVelocity(ToBt(velocity));
    if (wake && velocity != glm::vec3(0.0f)) b->rigid->activate(true);
}

glm::vec3 PhysicsWorld::LinearVelocity(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::LinearVelocity");
    return b && b->rigid ? ToGlm(b->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::SetAngularVelocity(BodyId id, glm::vec3 velocity, bool wake) {
    constexpr std::string_view op = "PhysicsWorld::SetAngularVelocity";
    Body* b = impl_->FindMoving(id, op);
    if (!b || !CheckVector(velocity, op, "velocity") || b->type != BodyType::Dynamic) return;
    b->rigid->setAngularVelocity(ToBt(velocity) * b->rigid->getAngularFactor());
    if (wake && velocity != glm::vec3(0.0f)) b->rigid->activate(true);
}

glm::vec3 PhysicsWorld::AngularVelocity(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::AngularVelocity");
    return b && b->rigid ? ToGlm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

void PhysicsWorld::AddForce(BodyId id, glm::vec3 force) {
    constexpr std::string_view op = "PhysicsWorld::AddForce";
    Body* b = impl_->FindMoving(id, op);
    if (!b || !CheckVector(force, op, "force") || b->type != BodyType::Dynamic) return;
    // Bullet sums forces until the end of the next step, then clears them.
    b->rigid->applyCentralForce(ToBt(force));
    if (force != glm::vec3(0.0f)) b->rigid->activate(true);
}

void PhysicsWorld::SetAlwaysAwake(BodyId id, bool awake) {
    Body* b = impl_->FindMoving(id, "PhysicsWorld::SetAlwaysAwake");
    if (!b) return;
    b->alwaysAwake = awake;
    // Kinematic bodies never sleep; the flag waits for a switch back to dynamic.
    if (b->type != BodyType::Dynamic) return;
    b->rigid->forceActivationState(awake ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b->rigid->activate(true);
}

bool PhysicsWorld::IsSleeping(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::IsSleeping");
    return b && b->rigid && b->type == BodyType::Dynamic &&
           b->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetPose(BodyId id, const Pose& pose) {
    Impl& w = *impl_;
    constexpr std::string_view op = "PhysicsWorld::SetPose";
    Body* b = w.Find(id, op);
    if (!b || !CheckVector(pose.position, op, "position")) return;
    Pose clean{pose.position, CleanRotation(pose.rotation, op)};
    btTransform xf = w.PlacedTransform(clean, *b);
    if (b->rigid) {
        b->rigid->setWorldTransform(xf);
        // A kinematic body in the world keeps its last pose as the start of this step's motion.
        if (b->type != BodyType::Kinematic || !b->inWorld) b->rigid->setInterpolationWorldTransform(xf);
        if (b->type == BodyType::Dynamic) b->rigid->activate(true);
        if (b->inWorld && b->RigidSimulated()) w.world.updateSingleAabb(b->rigid.get());
    }
    if (b->ghost) {
        b->ghost->setWorldTransform(xf);
        if (b->inWorld) {
            w.world.updateSingleAabb(b->ghost.get());
            // A still zone keeps what it knew of sleeping bodies (SenseNear); once moved, it
            // must look at them again.
            if (b->type == BodyType::Static)
                w.world.getPairCache()->cleanProxyFromPairs(b->ghost->getBroadphaseHandle(),
                                                            &w.dispatcher);
        }
    }
}

Pose PhysicsWorld::GetPose(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::GetPose");
    return b ? impl_->PoseOf(*b) : Pose{};
}

void PhysicsWorld::SetShapes(BodyId id, std::span<const ShapeDesc> shapes) {
    Impl& w = *impl_;
    constexpr std::string_view op = "PhysicsWorld::SetShapes";
    Body* b = w.Find(id, op);
    if (!b) return;
    // Pairs and their collision algorithms refer to the old shape: leave the world first.
    bool wasIn = b->inWorld;
    if (wasIn) w.RemoveFromWorld(*b);

    Pose pose = w.PoseOf(*b);
    btVector3 oldCom = b->shapes.centerOfMass;
    BodyShapes fresh = BuildShapes(shapes, op);
    btCollisionShape* root = fresh.root.get();
    btVector3 shift = fresh.centerOfMass - oldCom;
    std::swap(b->shapes, fresh);  // `fresh` now holds the old shapes until the end of the call
    btTransform xf = w.PlacedTransform(pose, *b);

    if (b->rigid) {
        btRigidBody& r = *b->rigid;
        r.setCollisionShape(root);
        btTransform interp = r.getInterpolationWorldTransform();
        interp.setOrigin(interp.getOrigin() + interp.getBasis() * shift);
        r.setWorldTransform(xf);
        r.setInterpolationWorldTransform(interp);
        if (b->type == BodyType::Dynamic) {
            r.setMassProps(b->mass, LocalInertia(b->shapes, b->mass));
            r.updateInertiaTensor();
            r.activate(true);
        }
    }
    if (b->ghost) {
        b->ghost->setCollisionShape(root);
        b->ghost->setWorldTransform(xf);
    }
    if (wasIn) w.AddToWorld(*b);
}

uint64_t PhysicsWorld::UserValue(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::UserValue");
    return b ? b->user : 0;
}

void PhysicsWorld::SetTag(BodyId id, int tag) {
    Body* b = impl_->Find(id, "PhysicsWorld::SetTag");
    if (b) b->tag = tag;
}

int PhysicsWorld::Tag(BodyId id) const {
    const Body* b = impl_->Find(id, "PhysicsWorld::Tag");
    return b ? b->tag : 0;
}

const std::vector<TriggerEvent>& PhysicsWorld::TriggerEvents() const { return impl_->events; }

}  // namespace engine

// Membership of colliders and rigidbodies in the physics world, and the sync that makes their bodies.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"

namespace engine {

namespace {

using Role = Shape::Role;

int LayerOf(const SceneObject* go) {
    if (go->layer >= 0 && go->layer <= 31) return go->layer;
    Log::Warning("'" + SceneObject::PathOf(go) + "' has layer " + std::to_string(go->layer) +
                 "; layers are 0..31 (its colliders use layer 0)");
    return 0;
}

template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

bool NonZero(glm::vec3 v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

}  // namespace

PhysicsSystem& PhysicsSystem::Get() {
    static PhysicsSystem s;
    return s;
}

PhysicsSystem::PhysicsSystem() {
    // A school scene's worth up front, so that the first steps do not grow the lists.
    pending_.reserve(512);
    owned_.reserve(512);
    rigidbodies_.reserve(128);
    dirty_.reserve(128);
    reshaped_.reserve(32);
    scratch_.reserve(16);
}

void InstallPhysics() { World::Get().AddSystem(&PhysicsSystem::Get()); }

// ---------------------------------------------------------------------------------------------
// Membership. Components report here as they start and stop taking part; bodies are made at the
// next sync, so that the order in which an object's components wake does not matter.

void PhysicsSystem::Join(Shape* c) {
    if (c->role_ != Role::Off) return;
    EnsureWorld();  // made as the scene that needs it loads, not in its first frame
    c->tf_ = c->transform();
    c->role_ = Role::Pending;
    pending_.push_back(c);
}

void PhysicsSystem::Leave(Shape* c) { Release(c); }

void PhysicsSystem::Requeue(Shape* c) {
    if (c->role_ == Role::Off) return;
    Release(c);
    Join(c);
}

void PhysicsSystem::Release(Shape* c) {
    switch (c->role_) {
        case Role::Off: return;
        case Role::Pending: EraseValue(pending_, c); break;
        case Role::Static:
        case Role::Rider:
            RemoveOwned(c);
            world_->DestroyBody(c->body_);
            if (c->role_ == Role::Rider) EraseValue(c->attached_->riders_, c);
            break;
        case Role::Part:
            EraseValue(c->attached_->parts_, c);
            MarkDirty(c->attached_);
            break;
    }
    if (c->shapeDirty_) EraseValue(reshaped_, c);
    c->shapeDirty_ = false;
    c->body_ = {};
    c->attached_ = nullptr;
    c->role_ = Role::Off;
}

void PhysicsSystem::ShapeChanged(Shape* c) {
    switch (c->role_) {
        case Role::Static:
        case Role::Rider:
            if (!c->shapeDirty_) {
                c->shapeDirty_ = true;
                reshaped_.push_back(c);
            }
            break;
        case Role::Part: MarkDirty(c->attached_); break;
        case Role::Off:
        case Role::Pending: break;
    }
}

void PhysicsSystem::Join(PhysicsBody* rb) {
    if (rb->registered_) return;
    EnsureWorld();
    rb->registered_ = true;
    rb->slot_ = rigidbodies_.size();
    rigidbodies_.push_back(rb);
    MarkDirty(rb);
    // Shapes already placed below it (a PhysicsBody added by code) now belong to it, or to a
    // PhysicsBody nearer to them.
    for (Shape* c : rb->object()->GetAllInChildren<Shape>())
        if (c->role_ != Role::Off && c->role_ != Role::Pending) Requeue(c);
}

void PhysicsSystem::Leave(PhysicsBody* rb) {
    if (!rb->registered_) return;
    rb->registered_ = false;
    PhysicsBody* last = rigidbodies_.back();
    rigidbodies_[rb->slot_] = last;
    last->slot_ = rb->slot_;
    rigidbodies_.pop_back();
    if (rb->dirty_) EraseValue(dirty_, rb);
    rb->dirty_ = false;
    if (!rb->body_.IsNull()) {
        rb->velocity_ = world_->LinearVelocity(rb->body_);
        rb->angularVelocity_ = world_->AngularVelocity(rb->body_);
        world_->DestroyBody(rb->body_);
        rb->body_ = {};
    }
    // Its colliders are placed again: as static bodies, or in a PhysicsBody further up.
    std::vector<Shape*> members;
    members.swap(rb->parts_);
    members.insert(members.end(), rb->riders_.begin(), rb->riders_.end());
    rb->riders_.clear();
    for (Shape* c : members) {
        if (c->role_ == Role::Rider) {
            RemoveOwned(c);
            world_->DestroyBody(c->body_);
        }
        if (c->shapeDirty_) EraseValue(reshaped_, c);
        c->shapeDirty_ = false;
        c->body_ = {};
        c->attached_ = nullptr;
        c->role_ = Role::Pending;
        pending_.push_back(c);
    }
}

void PhysicsSystem::Rebuild(PhysicsBody* rb) {
    if (!rb->body_.IsNull()) {
        rb->velocity_ = world_->LinearVelocity(rb->body_);
        rb->angularVelocity_ = world_->AngularVelocity(rb->body_);
        world_->DestroyBody(rb->body_);
        rb->body_ = {};
    }
    MarkDirty(rb);
}

void PhysicsSystem::MarkDirty(PhysicsBody* rb) {
    if (!rb->registered_ || rb->dirty_) return;
    rb->dirty_ = true;
    dirty_.push_back(rb);
}

void PhysicsSystem::AddOwned(Shape* c) {
    c->slot_ = owned_.size();
    owned_.push_back(c);
}

void PhysicsSystem::RemoveOwned(Shape* c) {
    assert(c->slot_ < owned_.size() && owned_[c->slot_] == c);
    Shape* last = owned_.back();
    owned_[c->slot_] = last;
    last->slot_ = c->slot_;
    owned_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Sync: bodies for what joined, shapes for what changed.

void PhysicsSystem::SyncBodies() {
    for (Shape* c : pending_) Place(c);
    pending_.clear();
    for (Shape* c : reshaped_) {
        c->shapeDirty_ = false;
        c->seenScale_ = c->tf_->worldScale();
        ShapeDesc s = c->CheckedShape(c->seenScale_);
        world_->SetShapes(c->body_, std::span<const ShapeDesc>(&s, 1));
    }
    reshaped_.clear();
    for (PhysicsBody* rb : dirty_) BuildBody(rb);
    dirty_.clear();
}

void PhysicsSystem::Place(Shape* c) {
    // The nearest PhysicsBody taking part, on the collider's object or above it.
    PhysicsBody* rb = nullptr;
    for (Transform* t = c->tf_; t && !rb; t = t->parent()) {
        for (auto& comp : t->object()->components()) {
            auto* r = dynamic_cast<PhysicsBody*>(comp.get());
            if (r && r->registered_) {
                rb = r;
                break;
            }
        }
    }
    c->attached_ = rb;
    c->noticeRb_ = rb;
    if (rb && !c->isTrigger_) {
        c->role_ = Role::Part;
        rb->parts_.push_back(c);
        MarkDirty(rb);
        return;
    }
    Transform* t = c->tf_;
    BodyDesc d;
    // A trigger on a PhysicsBody cannot share its body (a body is all trigger or all solid), so it
    // gets a kinematic trigger that is placed where it is before every step.
    d.type = rb ? BodyType::Kinematic : BodyType::Static;
    d.isTrigger = c->isTrigger_;
    d.position = t->position();
    d.rotation = t->rotation();
    c->seenScale_ = t->worldScale();
    d.shapes = {c->CheckedShape(c->seenScale_)};
    d.userValue = c->InstanceId();
    d.tag = kShapeTag;
    d.layer = LayerOf(c->object());
    c->body_ = EnsureWorld().CreateBody(d);
    c->seenVersion_ = t->Version();
    c->role_ = rb ? Role::Rider : Role::Static;
    AddOwned(c);
    if (rb) rb->riders_.push_back(c);
}

void PhysicsSystem::BuildBody(PhysicsBody* rb) {
    rb->dirty_ = false;
    scratch_.clear();
    for (Shape* p : rb->parts_) {
        UpdatePartShape(p, rb);
        scratch_.push_back(p->partShape_);
    }
    if (!rb->body_.IsNull()) {
        world_->SetShapes(rb->body_, scratch_);
        return;
    }
    Transform* t = rb->transform();
    BodyDesc d;
    d.type = rb->isKinematic_ ? BodyType::Kinematic : BodyType::Dynamic;
    d.mass = rb->mass_;
    d.position = t->position();
    d.rotation = t->rotation();
    d.shapes = scratch_;
    d.userValue = rb->InstanceId();
    d.tag = kPhysicsBodyTag;
    d.layer = LayerOf(rb->object());
    // Drag is applied here each step as a linear shrink (see PhysicsBody::drag); Bullet's damping
    // is an exponential curve that scenes were not tuned for.
    d.linearDamping = 0.0f;
    d.angularDamping = 0.0f;
    rb->body_ = EnsureWorld().CreateBody(d);
    if (Any(rb->constraints_ & BodyConstraints::FreezeRotation))
        world_->SetAngularFactor(rb->body_, rb->AngularFactor());
    if (!rb->isKinematic_) {
        if (NonZero(rb->velocity_)) world_->SetLinearVelocity(rb->body_, rb->velocity_);
        if (NonZero(rb->angularVelocity_)) world_->SetAngularVelocity(rb->body_, rb->angularVelocity_);
    }
    rb->seenVersion_ = t->Version();
    rb->pulled_ = {d.position, d.rotation};
}

// ---------------------------------------------------------------------------------------------

void PhysicsSystem::Reset() {
    // The next use makes a new one; a world nothing was made in (a start resets before and
    // after its first scene is made) stays as it is.
    if (world_ && !world_->Untouched()) world_.reset();
    Physics::castsHitTriggers = false;
    // Whatever still takes part (nothing, after World::Reset) gets a body in the new world.
    for (Shape* c : owned_) {
        c->body_ = {};
        c->attached_ = nullptr;
        c->shapeDirty_ = false;
        c->role_ = Role::Pending;
        pending_.push_back(c);
    }
    owned_.clear();
    reshaped_.clear();
    dirty_.clear();
    for (PhysicsBody* rb : rigidbodies_) {
        for (Shape* c : rb->parts_) {
            c->attached_ = nullptr;
            c->role_ = Role::Pending;
            pending_.push_back(c);
        }
        rb->parts_.clear();
        rb->riders_.clear();
        rb->body_ = {};
        rb->dirty_ = false;
        MarkDirty(rb);
    }
}

}  // namespace engine

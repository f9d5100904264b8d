// The physics step of game objects: poses in, one world step, poses out, trigger notices.
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Shape.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/ShapeMath.h"

namespace engine {

namespace {

bool Frozen(BodyConstraints c, BodyConstraints axis) { return Any(c & axis); }

// Sleeping bodies hold zero velocity; these checks keep the per-step work away from them.
bool NonZero(glm::vec3 v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

// The low 32 bits are the first field of the id and the high 32 bits the second:
// 0x0000000200000005 splits into 5 and 2.
Object* ObjectOfUser(uint64_t v) {
    return Object::Resolve(ObjectId{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)});
}

// The comparison is exact and covers all fields, even those the type does not use. A false
// "different" only costs another SetShapes.
bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
    return a.type == b.type && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height &&
           a.axis == b.axis && a.center == b.center;
}

}  // namespace

// Stores the collider's shape in the axes of its PhysicsBody and returns whether it changed.
// PushPoses uses the result to decide on a SetShapes; BuildBody sends the whole list anyway and
// ignores it.
bool PhysicsSystem::UpdatePartShape(Shape* c, PhysicsBody* rb) {
    Transform* ct = c->tf_;
    Transform* rt = rb->transform();
    ShapeDesc s = c->CheckedShape(ct->worldScale());
    if (ct != rt) {
        // The world offset is turned back into the body's axes. With the body turned 90 degrees
        // about Y, a collider 2 units along world X from it gets the offset (0, 0, 2).
        glm::quat inv = glm::inverse(rt->rotation());
        bool exact = true;
        s = shape_math::InParentFrame(s, inv * ct->rotation(), inv * (ct->position() - rt->position()), &exact);
        // The flag limits the warning to one per collider, as this can run on every step for a
        // moving part.
        if (!exact && !c->turnWarned_) {
            c->turnWarned_ = true;
            Log::Warning(c->TypeName() + " on '" + SceneObject::PathOf(c->object()) + "' is turned against its PhysicsBody on '" +
                         SceneObject::PathOf(rb->object()) + "' by other than quarter turns; a collider in a PhysicsBody keeps the "
                         "PhysicsBody's axes, so its shape is widened to fit (turn it in quarter turns or move it to its own body)");
        }
    }
    // Recorded even if the shape turns out equal; otherwise PushPoses would work it out again on
    // every step.
    c->seenVersion_ = ct->Version();
    if (SameShape(s, c->partShape_)) return false;
    c->partShape_ = s;
    return true;
}

void PhysicsSystem::PhysicsStep(float dt) {
    // This must come first: PushPoses and PullPoses use `body_` of every registered PhysicsBody
    // without a null check, and the sync is what creates those bodies.
    SyncBodies();
    if (!world_) return;  // nothing has a body yet: there is nothing to step
    PushPoses(dt);
    world_->Step(dt);
    // Poses are pulled before the notices go out, so that trigger handlers see transforms from
    // after the step.
    PullPoses();
    DispatchTriggers();
}

void PhysicsSystem::PushPoses(float dt) {
    const glm::vec3 gravity = world_->Gravity();
    for (PhysicsBody* rb : rigidbodies_) {
        Transform* t = rb->transform();
        bool reshaped = false;
        for (Shape* p : rb->parts_)
            if (p->tf_->Version() != p->seenVersion_) reshaped |= UpdatePartShape(p, rb);
        // SetShapes takes the full list, so one changed part means sending all of them, the
        // unchanged ones from their stored `partShape_`.
        if (reshaped) {
            scratch_.clear();
            for (Shape* p : rb->parts_) scratch_.push_back(p->partShape_);
            world_->SetShapes(rb->body_, scratch_);
        }
        // A kinematic body moves to its transform during the step; a dynamic one whose
        // transform was moved by code is placed there.
        if (t->Version() != rb->seenVersion_) {
            Pose pose{t->position(), t->rotation()};
            world_->SetPose(rb->body_, pose);
            rb->seenVersion_ = t->Version();
            // PullPoses compares against `pulled_`, so storing the new pose here means it writes
            // back only what the step itself changes.
            rb->pulled_ = pose;
        }
        if (rb->isKinematic_) continue;

        glm::vec3 force = rb->pendingForce_;
        // Cancels the world's gravity with an opposite force: gravity of -9.81 on Y and mass 2
        // give +19.62 on Y.
        if (!rb->useGravity_) force -= gravity * rb->mass_;
        if (NonZero(force)) world_->AddForce(rb->body_, force);
        // A force lasts for one step; a lasting push has to be asked for again each time.
        rb->pendingForce_ = glm::vec3(0.0f);

        const BodyConstraints cons = rb->constraints_;
        // True if at least one position axis is frozen; the single axes are told apart below.
        const bool pinned = Any(cons & BodyConstraints::FreezePosition);
        if (NonZero(rb->pendingVelocity_) || rb->drag_ > 0.0f || pinned) {
            glm::vec3 v = world_->LinearVelocity(rb->body_) + rb->pendingVelocity_;
            // Velocity asked for is added before the drag, so it shrinks in the same step: drag 2
            // and dt 0.02 turn 10 into 9.6. The limit at 0 stops strong drag from reversing the
            // motion, as drag 60 would with a factor of -0.2.
            v *= std::max(0.0f, 1.0f - rb->drag_ * dt);
            // Zeroing comes last, so velocity asked for along a frozen axis is dropped as well.
            if (Frozen(cons, BodyConstraints::FreezePositionX)) v.x = 0.0f;
            if (Frozen(cons, BodyConstraints::FreezePositionY)) v.y = 0.0f;
            if (Frozen(cons, BodyConstraints::FreezePositionZ)) v.z = 0.0f;
            // Only a velocity asked for wakes the body: drag and frozen axes only slow it, and
            // waking it for them every step kept every body with drag awake for good.
            world_->SetLinearVelocity(rb->body_, v, /*wake=*/NonZero(rb->pendingVelocity_));
            rb->pendingVelocity_ = glm::vec3(0.0f);
            // Read after the SetPose above, so a body moved by code is held at its new place, not
            // pulled back to the old one. PullPoses relies on this value being fresh in every
            // step.
            if (pinned) rb->pinned_ = world_->GetPose(rb->body_).position;
        }
        // Skipped only when all three rotation axes are frozen; a body with one or two frozen
        // still gets its drag.
        if (rb->angularDrag_ > 0.0f &&
            (cons & BodyConstraints::FreezeRotation) != BodyConstraints::FreezeRotation) {
            glm::vec3 w = world_->AngularVelocity(rb->body_);
            if (NonZero(w)) world_->SetAngularVelocity(rb->body_, w * std::max(0.0f, 1.0f - rb->angularDrag_ * dt), /*wake=*/false);
        }
    }
    // Static colliders moved by code, and triggers riding on a PhysicsBody.
    for (Shape* c : owned_) {
        Transform* t = c->tf_;
        if (t->Version() == c->seenVersion_) continue;
        c->seenVersion_ = t->Version();
        glm::vec3 scale = t->worldScale();
        // Shapes are rebuilt only for a new scale; a plain move or turn needs just the pose below.
        if (scale != c->seenScale_) {
            c->seenScale_ = scale;
            ShapeDesc s = c->CheckedShape(scale);
            world_->SetShapes(c->body_, std::span<const ShapeDesc>(&s, 1));
        }
        world_->SetPose(c->body_, Pose{t->position(), t->rotation()});
    }
}

void PhysicsSystem::PullPoses() {
    for (PhysicsBody* rb : rigidbodies_) {
        // For a kinematic body the transform is the source and PushPoses has already handed it
        // over.
        if (rb->isKinematic_) continue;
        Pose p = world_->GetPose(rb->body_);
        const BodyConstraints cons = rb->constraints_;
        if (Any(cons & BodyConstraints::FreezePosition)) {
            // Contacts may still have moved it along a frozen axis: put it back.
            glm::vec3 q = p.position;
            // If Y is pinned at 1 and a contact lifts the body to 1.03, Y returns to 1 while X and
            // Z keep what the step gave them.
            if (Frozen(cons, BodyConstraints::FreezePositionX)) q.x = rb->pinned_.x;
            if (Frozen(cons, BodyConstraints::FreezePositionY)) q.y = rb->pinned_.y;
            if (Frozen(cons, BodyConstraints::FreezePositionZ)) q.z = rb->pinned_.z;
            if (q != p.position) {
                p.position = q;
                world_->SetPose(rb->body_, p);
            }
        }
        Transform* t = rb->transform();
        // Position and rotation are compared separately with the last known pose, so a resting
        // body writes nothing and its transform's version stays put.
        if (p.position != rb->pulled_.position) t->SetPosition(p.position);
        if (p.rotation != rb->pulled_.rotation) t->SetRotation(p.rotation);
        rb->pulled_ = p;
        // Versions moved by our own write are not moves by code.
        rb->seenVersion_ = t->Version();
        // Only parts are marked as seen. Riders keep their old version, so that PushPoses notices
        // the move and brings their separate bodies along in the next step.
        for (Shape* c : rb->parts_) c->seenVersion_ = c->tf_->Version();
    }
}

// ---------------------------------------------------------------------------------------------
// Trigger notices.

Shape* PhysicsSystem::ShapeOfBody(uint64_t userValue, int tag) {
    // The tag is what makes the cast valid: Place gives this tag only to bodies that carry a
    // Shape's id, and static_cast itself checks nothing.
    if (tag != kShapeTag) return nullptr;
    return static_cast<Shape*>(ObjectOfUser(userValue));
}

PhysicsBody* PhysicsSystem::PhysicsBodyOfBody(uint64_t userValue, int tag) {
    if (tag != kPhysicsBodyTag) return nullptr;
    return static_cast<PhysicsBody*>(ObjectOfUser(userValue));
}

Shape* PhysicsSystem::PartNear(PhysicsBody* rb, glm::vec3 point) {
    if (rb->parts_.size() == 1) return rb->parts_.front();
    Shape* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (Shape* c : rb->parts_) {
        Transform* t = c->tf_;
        // The distance to the surface counts, inside or out: a point 0.1 inside one part beats one
        // 0.3 outside another. On a tie the earlier part wins.
        float d = std::fabs(shape_math::SignedDistance(c->ScaledShape(t->worldScale()), t->position(), t->rotation(), point));
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    if (best) return best;
    // Release clears `attached_` but leaves `noticeRb_`, which is how a collider that has left the
    // body can still be found here.
    for (Shape* c : rb->object()->GetAllInChildren<Shape>(true))
        if (!c->isTrigger_ && c->noticeRb_.Get() == rb) return c;
    return nullptr;
}

bool PhysicsSystem::BodyHolds(uint64_t userValue, int tag, glm::vec3 point) {
    auto holds = [&](const Shape* c) {
        const Transform* t = c->tf_;
        // Negative means inside, so a point exactly on the surface does not count as held.
        return shape_math::SignedDistance(c->ScaledShape(t->worldScale()), t->position(), t->rotation(), point) < 0.0f;
    };
    if (Shape* c = ShapeOfBody(userValue, tag)) return holds(c);
    if (PhysicsBody* rb = PhysicsBodyOfBody(userValue, tag))
        return std::any_of(rb->parts_.begin(), rb->parts_.end(), holds);
    return false;
}

namespace {
void Notify(ContactPhase phase, SceneObject* go, Shape* other) {
    // Tested anew for each notice, because the handler of an earlier one may have deactivated or
    // destroyed this object.
    if (go && go->IsActiveInTree() && !go->IsDestroying()) World::Get().DispatchTrigger(phase, go, other);
}
}  // namespace

void PhysicsSystem::DispatchTriggers() {
    // The event list stays as it is until the next step, whatever the handlers do; every
    // component is looked up again by id, so one destroyed or left by an earlier handler is seen.
    for (const TriggerEvent& e : world_->TriggerEvents()) {
        Shape* trigger = ShapeOfBody(e.triggerUser, e.triggerTag);
        if (!trigger) continue;
        Shape* other = nullptr;
        PhysicsBody* otherRb = nullptr;
        if (e.otherTag == kPhysicsBodyTag) {
            otherRb = PhysicsBodyOfBody(e.otherUser, e.otherTag);
            if (otherRb)
                other = otherRb->parts_.size() == 1 ? otherRb->parts_.front() : PartNear(otherRb, trigger->bounds().center);
        } else {
            other = ShapeOfBody(e.otherUser, e.otherTag);
            if (other) otherRb = other->noticeRb_.Get();
        }
        if (!other) continue;
        PhysicsBody* triggerRb = trigger->noticeRb_.Get();
        // A trigger riding on a PhysicsBody has its own body and can overlap the parts it travels
        // with. The null test keeps events between two colliders that have no PhysicsBody.
        if (triggerRb && triggerRb == otherRb) continue;  // one body does not touch itself
        const ContactPhase kind = e.phase == TriggerPhase::Enter  ? ContactPhase::Begin
                                  : e.phase == TriggerPhase::Stay ? ContactPhase::Stay
                                                                  : ContactPhase::End;
        SceneObject* triggerGo = trigger->object();
        SceneObject* otherGo = other->object();
        Notify(kind, triggerGo, other);
        // The object comparison avoids telling one object twice. A trigger on a child of its
        // PhysicsBody's object, entered by a lone static collider, leads to three notices: child,
        // PhysicsBody's object, other object.
        if (triggerRb && triggerRb->object() != triggerGo) Notify(kind, triggerRb->object(), other);
        Notify(kind, otherGo, trigger);
        if (otherRb && otherRb->object() != otherGo) Notify(kind, otherRb->object(), trigger);
    }
}

}  // namespace engine

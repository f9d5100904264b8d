/*
 * Turns a world-space move request into a heading, animator parameters and the velocity of a
 * physics body. Move works in a fixed order: find the ground, turn, jump or fall, fit the capsule,
 * then tell the animator, and each step relies on what the earlier ones stored. Walking speed is
 * not set there: OnRootMotion derives it from the distance the animation covered. Standing up is a
 * separate routine that gives the capsule and physics back last.
 */
#include "game/world/ThirdPersonCharacter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/world/ThirdPersonUserControl.h"

namespace game {

// Runs on every activation, so re-enabling in Standing re-reads the capsule and the probe.
void ThirdPersonCharacter::OnActivate() {
    m_Animator = Get<AnimationController>();
    m_Rigidbody = Get<PhysicsBody>();
    m_Capsule = Get<CapsuleShape>();
    if (CapsuleShape* c = m_Capsule.Get()) {
        m_CapsuleHeight = c->height();
        m_CapsuleCenter = c->center();
    }
    // Collisions must not turn or topple the body; its heading comes from ApplyExtraTurnRotation.
    if (PhysicsBody* rb = m_Rigidbody.Get())
        rb->SetConstraints(BodyConstraints::FreezeRotationX | BodyConstraints::FreezeRotationY | BodyConstraints::FreezeRotationZ);
    // Jumping and falling overwrite m_GroundCheckDistance, so the configured value is kept here to
    // be restored on the way down.
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

// Root motion is the motor's to apply. While it is off (seated) the animator would otherwise
// walk the kinematic body on by itself during the crossfade to sitting; Move turns it on again.
void ThirdPersonCharacter::OnDeactivate() {
    if (AnimationController* a = m_Animator.Get()) a->useRootMotion = false;
}

void ThirdPersonCharacter::Move(Vec3 move, bool crouch, bool jump) {
    // Only longer requests are cut to length 1: a diagonal (1, 0, 1) of length 1.41 becomes 1,
    // while a half push stays 0.5. The length is stored before the projection below can shorten
    // it.
    if (glm::length(move) > 1) move = glm::normalize(move);
    turnScale_ = glm::length(move);
    move = transform()->DirectionToLocal(move);
    CheckGroundStatus();
    move = move - m_GroundNormal * glm::dot(move, m_GroundNormal);  // onto the ground plane
    // The angle from straight ahead in radians: 0 ahead, about 1.57 for a request to the right,
    // and 0 for no request at all.
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    ApplyExtraTurnRotation();
    if (m_IsGrounded) HandleGroundedMovement(crouch, jump);
    else HandleAirborneMovement();
    ScaleCapsuleForCrouching(crouch);
    PreventStandingInLowHeadroom();
    UpdateAnimation(move);
}

// The ray starts 0.1 above the object's position, so at the default distance of 0.1 it ends level
// with that position. In the air the normal falls back to straight up, and root motion goes off so
// that the animation does not steer the flight.
void ThirdPersonCharacter::CheckGroundStatus() {
    CastHit hit;
    Vec3 origin = transform()->position() + Vec3(0, 0.1f, 0);
    if (Physics::CastRay(origin, Vec3(0, -1, 0), &hit, m_GroundCheckDistance)) {
        m_GroundNormal = hit.normal;
        m_IsGrounded = true;
        rootMotion_ = true;
    } else {
        m_IsGrounded = false;
        m_GroundNormal = Vec3(0, 1, 0);
        rootMotion_ = false;
    }
    if (AnimationController* a = m_Animator.Get()) a->useRootMotion = rootMotion_;
}

void ThirdPersonCharacter::ApplyExtraTurnRotation() {
    // The blend is clamped: a request to walk backwards (forward amount -1) turns round at the
    // stationary speed instead of not turning at all.
    float blend = std::clamp(m_ForwardAmount, 0.0f, 1.0f);
    // With the defaults a forward amount of 0.5 gives 270. The rate is also multiplied by the
    // angle still to turn, so it eases off near the goal: a full push to the right starts at about
    // 1.57 * 180 = 283 degrees a second.
    float turnSpeed = m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * blend;
    // A light push on the stick (or a short key tap) turns slowly; a full push at full speed.
    transform()->Rotate(Vec3(0, m_TurnAmount * turnSpeed * turnScale_ * Time::DeltaTime(), 0));
}

// A jump needs the animator's layer 0 to be in the state named "Grounded", so a press during
// another state is ignored, and without an animator there is no jump.
void ThirdPersonCharacter::HandleGroundedMovement(bool crouch, bool jump) {
    AnimationController* a = m_Animator.Get();
    bool grounded = a && a->CurrentStateInfo(0).IsName("Grounded");
    if (jump && !crouch && grounded) {
        if (PhysicsBody* rb = m_Rigidbody.Get()) {
            Vec3 v = rb->velocity();
            // Only the upward part is replaced, so a running jump keeps its ground speed.
            rb->SetVelocity(Vec3(v.x, m_JumpPower, v.z));
        }
        // Cleared at once so that the later steps of this same Move, and OnRootMotion, already
        // treat the character as airborne.
        m_IsGrounded = false;
        rootMotion_ = false;
        if (a) a->useRootMotion = false;
        m_GroundCheckDistance = 0.1f;
    }
}

void ThirdPersonCharacter::HandleAirborneMovement() {
    PhysicsBody* rb = m_Rigidbody.Get();
    if (!rb) return;
    Vec3 g = Physics::gravity();
    // Adds only the surplus over normal gravity: a multiplier of 2 adds one more g, a multiplier
    // of 1 adds nothing.
    rb->AddForce(g * m_GravityMultiplier - g);
    // On the way up the ray is cut to 0.01 and ends 0.09 above the position, so the floor just
    // left does not count as ground.
    m_GroundCheckDistance = rb->velocity().y < 0 ? m_OrigGroundCheckDistance : 0.01f;
}

// Sweeps a sphere of half the capsule's radius, narrow enough not to catch walls at its sides. The
// length uses the full standing height, even while crouched, because the question is whether there
// is room to stand. Trigger shapes do not count as a ceiling.
bool ThirdPersonCharacter::CeilingAbove() {
    CapsuleShape* c = m_Capsule.Get();
    PhysicsBody* rb = m_Rigidbody.Get();
    if (!c || !rb) return false;
    float r = c->radius() * k_Half;
    Vec3 origin = rb->position() + Vec3(0, 1, 0) * r;
    float len = m_CapsuleHeight - r;
    CastHit hit;
    return Physics::CastSphere(origin, r, Vec3(0, 1, 0), &hit, len, ~0, TriggerQuery::Ignore);
}

void ThirdPersonCharacter::ScaleCapsuleForCrouching(bool crouch) {
    headroomClearThisStep_ = false;
    CapsuleShape* c = m_Capsule.Get();
    if (!c) return;
    if (m_IsGrounded && crouch) {
        // Without this return the capsule would be halved again on every step the crouch is held.
        if (m_Crouching) return;
        c->SetHeight(c->height() / 2);
        c->SetCenter(c->center() / 2.0f);
        m_Crouching = true;
    } else {
        if (CeilingAbove()) {
            m_Crouching = true;
            return;
        }
        c->SetHeight(m_CapsuleHeight);
        c->SetCenter(m_CapsuleCenter);
        m_Crouching = false;
        headroomClearThisStep_ = true;
    }
}

void ThirdPersonCharacter::PreventStandingInLowHeadroom() {
    // Standing up has just cast the same sphere from the same place and found nothing.
    if (headroomClearThisStep_) return;
    if (!m_Crouching && CeilingAbove()) m_Crouching = true;
}

void ThirdPersonCharacter::UpdateAnimation(Vec3 move) {
    AnimationController* a = m_Animator.Get();
    if (!a) return;
    float dt = Time::DeltaTime();
    a->SetFloat("Forward", m_ForwardAmount, 0.1f, dt);
    a->SetFloat("Turn", m_TurnAmount, 0.1f, dt);
    a->SetBool("Crouch", m_Crouching);
    a->SetBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) {
        if (PhysicsBody* rb = m_Rigidbody.Get()) a->SetFloat("Jump", rb->velocity().y);
    }
    float t = a->CurrentStateInfo(0).normalizedTime + m_RunCycleLegOffset;
    // Drops the finished cycles and keeps the fraction: 3.1 plus the default offset 0.2 gives 0.3,
    // the first half, so the sign is positive.
    float runCycle = t - std::floor(t);
    float jumpLeg = (runCycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    // Not updated in the air, so the leg chosen at take-off holds for the whole jump.
    if (m_IsGrounded) a->SetFloat("JumpLeg", jumpLeg);
    a->SetSpeed(m_IsGrounded && glm::length(move) > 0 ? m_AnimSpeedMultiplier : 1.0f);
}

void ThirdPersonCharacter::OnRootMotion() {
    float dt = Time::DeltaTime();
    if (!m_IsGrounded || dt <= 0) return;
    AnimationController* a = m_Animator.Get();
    PhysicsBody* rb = m_Rigidbody.Get();
    if (!a || !rb) return;
    // Distance over time: 0.04 units in a 0.02 second step is 2 units a second. The early return
    // above keeps a zero step from dividing here.
    Vec3 v = a->deltaPosition() * m_MoveSpeedMultiplier / dt;
    // The animation's own vertical movement is dropped, so gravity and slopes keep control of
    // height.
    v.y = rb->velocity().y;
    rb->SetVelocity(v);
}

// Sets only the animator flag. The motor, the user control, the capsule and the kinematic state
// are left to the caller, although Standing turns all of them back.
void ThirdPersonCharacter::SittingDown() {
    if (AnimationController* a = m_Animator.Get()) a->SetBool("Sitting", true);
}

void ThirdPersonCharacter::Standing() {
    if (AnimationController* a = m_Animator.Get()) a->SetBool("Sitting", false);
    SetEnabled(true);
    if (auto* uc = Get<ThirdPersonUserControl>()) uc->SetEnabled(true);
    StartRoutine(StandingPositionSetting());
}

// Slides the character forward for ten steps, about 0.2 units at 0.02 seconds a step, while
// colliderOn is still to come. Enabling the capsule first could make it collide with the seat.
Routine ThirdPersonCharacter::StandingPositionSetting() {
    co_await WaitRealSeconds(0.1);
    for (int i = 0; i < 10; ++i) {
        Transform* t = transform();
        t->SetPosition(t->position() + t->forward() * Time::DeltaTime());
        co_await WaitPhysicsStep();
    }
    colliderOn();
}

void ThirdPersonCharacter::colliderOn() {
    if (CapsuleShape* c = m_Capsule.Get()) c->SetEnabled(true);
    if (PhysicsBody* rb = m_Rigidbody.Get()) rb->SetIsKinematic(false);
}

// Shows the hand from 0.25 to 0.75 seconds after the trigger. It waits between steps, so callers
// run it with StartRoutine.
Routine ThirdPersonCharacter::Grab() {
    if (AnimationController* a = m_Animator.Get()) a->SetTrigger("Grab");
    co_await WaitSeconds(0.25);
    if (GrabHand) GrabHand->SetActive(true);
    co_await WaitSeconds(0.5);
    if (GrabHand) GrabHand->SetActive(false);
}

void ThirdPersonCharacter::Reflect(TypeBuilder<ThirdPersonCharacter>& t) {
    t.Field("m_MovingTurnSpeed", &ThirdPersonCharacter::m_MovingTurnSpeed);
    t.Field("m_StationaryTurnSpeed", &ThirdPersonCharacter::m_StationaryTurnSpeed);
    t.Field("m_JumpPower", &ThirdPersonCharacter::m_JumpPower);
    t.Field("m_GravityMultiplier", &ThirdPersonCharacter::m_GravityMultiplier);
    t.Field("m_RunCycleLegOffset", &ThirdPersonCharacter::m_RunCycleLegOffset);
    t.Field("m_MoveSpeedMultiplier", &ThirdPersonCharacter::m_MoveSpeedMultiplier);
    t.Field("m_AnimSpeedMultiplier", &ThirdPersonCharacter::m_AnimSpeedMultiplier);
    t.Field("m_GroundCheckDistance", &ThirdPersonCharacter::m_GroundCheckDistance);
    t.Field("GrabHand", &ThirdPersonCharacter::GrabHand);
    // OnActivate looks for these three on the character's own object, not on its children.
    t.Requires<PhysicsBody>();
    t.Requires<CapsuleShape>();
    t.Requires<AnimationController>();
    t.Method("SittingDown", &ThirdPersonCharacter::SittingDown);
    t.Method("Standing", &ThirdPersonCharacter::Standing);
    t.Method("colliderOn", &ThirdPersonCharacter::colliderOn);
}

}  // namespace game

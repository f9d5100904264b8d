#pragma once
// The player motor: moves a capsule body by the root motion of its animation controller, turns,
// jumps, crouches under low ceilings, sits down, stands up and grabs.
#include "engine/anim/AnimationController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/physics/Shape.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class ThirdPersonCharacter : public Behaviour {
public:
    float m_MovingTurnSpeed = 360;
    float m_StationaryTurnSpeed = 180;
    float m_JumpPower = 12;
    float m_GravityMultiplier = 2;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1;
    float m_AnimSpeedMultiplier = 1;
    float m_GroundCheckDistance = 0.1f;
    Ref<SceneObject> GrabHand;

    Ref<PhysicsBody> m_Rigidbody;
    Ref<AnimationController> m_Animator;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0;
    static constexpr float k_Half = 0.5f;
    float m_TurnAmount = 0;
    float m_ForwardAmount = 0;
    Vec3 m_GroundNormal{0, 1, 0};
    float m_CapsuleHeight = 0;
    Vec3 m_CapsuleCenter{0};
    Ref<CapsuleShape> m_Capsule;
    bool m_Crouching = false;
    float turnScale_ = 1;  // the last request's length: turning eases with the push

    void OnActivate() override;
    void OnDeactivate() override;
    void OnRootMotion() override;

    void Move(Vec3 move, bool crouch, bool jump);
    void SittingDown();
    void Standing();
    Routine Grab();
    Routine StandingPositionSetting();
    void colliderOn();

    static void Reflect(TypeBuilder<ThirdPersonCharacter>& t);

private:
    void CheckGroundStatus();
    void ApplyExtraTurnRotation();
    void HandleGroundedMovement(bool crouch, bool jump);
    void HandleAirborneMovement();
    void ScaleCapsuleForCrouching(bool crouch);
    void PreventStandingInLowHeadroom();
    void UpdateAnimation(Vec3 move);
    bool CeilingAbove();
    bool rootMotion_ = true;
    bool headroomClearThisStep_ = false;  // this step's headroom check found no ceiling
};

}  // namespace game

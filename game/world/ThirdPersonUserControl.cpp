/*
 * Feeds ThirdPersonCharacter with move requests, either from the player's input or from a
 * navigation agent. For the player, OnFrame collects button presses and OnPhysicsStep spends them
 * together with the camera-relative stick direction, then checks whether the character is stuck.
 * The agent version calls Move every frame with the velocity its path asks for.
 */
#include "game/world/ThirdPersonUserControl.h"

#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/world/ThirdPersonCharacter.h"

namespace game {

void ThirdPersonUserControl::OnFirstFrame() {
    if (Camera* c = Camera::main()) {
        m_Cam = c->transform();
    } else {
        Log::Warning("Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for camera-relative controls.");
    }
    m_Character = Get<ThirdPersonCharacter>();
}

void ThirdPersonUserControl::OnFrame() {
    // Presses are latched until the next physics step consumes them.
    if (!m_Jump) m_Jump = InputAxes::GetButtonDown("Jump");
    if (!m_Grab) m_Grab = InputAxes::GetButtonDown("Grab");
}

void ThirdPersonUserControl::OnPhysicsStep() {
    // Overwritten on every physics step, so a value set elsewhere lasts only until the next one.
    DontCtrl = FreezeTagGame::ab;
    float h = Joystick::GetAxis("Horizontal");
    float v = Joystick::GetAxis("Vertical");
    if (Transform* cam = m_Cam.Get()) {
        Vec3 f = cam->forward();
        f.y = 0;
        // Flattened and brought back to length 1, so a camera tilted down does not slow the walk.
        // One looking straight down has no ground direction and falls back to +z.
        m_CamForward = glm::length(f) > 1e-6f ? glm::normalize(f) : Vec3(0, 0, 1);
        m_Move = v * m_CamForward + h * cam->right();
    } else {
        m_Move = v * Vec3(0, 0, 1) + h * Vec3(1, 0, 0);
    }
    ThirdPersonCharacter* ch = m_Character.Get();
    if (ch) {
        // Move is still called without control, because the ground check, gravity and animation
        // all run inside it.
        if (DontCtrl) ch->Move(Vec3(0), false, false);
        else ch->Move(m_Move, false, m_Jump);
    }
    WatchForStuck(ch && !DontCtrl && glm::length(m_Move) > 0.3f);
    if (m_Grab) {
        if (ch && ch->object()->IsActiveInTree()) ch->StartRoutine(ch->Grab());
        m_Grab = false;
    }
    // Cleared even if the jump was not used, so a press made without control does not fire later.
    m_Jump = false;
}

// Times how long the character stays within 0.3 units of an anchor while asked to move. Leaving
// that range, or not being asked, sets a new anchor and restarts the clock.
void ThirdPersonUserControl::WatchForStuck(bool asked) {
    const Vec3 p = transform()->position();
    const Vec2 flat(p.x - anchor_.x, p.z - anchor_.z);
    if (!asked || !anchorSet_ || glm::length(flat) > 0.3f || std::abs(p.y - anchor_.y) > 0.3f) {
        anchor_ = p;
        anchorSet_ = true;
        stuckFor_ = 0;
        return;
    }
    stuckFor_ += Time::FixedDeltaTime();
    if (stuckFor_ < stuckSeconds) return;
    // Reset before the search, so a failed one is tried again only after another full
    // stuckSeconds.
    stuckFor_ = 0;
    NavMesh* mesh = NavSystem::Get().Mesh();
    Vec3 spot;
    if (!mesh || !mesh->FindNearest(p, Vec3(3, 3, 3), &spot)) return;
    // Pushing against a wall while standing on the floor is not being stuck: stay put.
    ThirdPersonCharacter* ch = m_Character.Get();
    if (ch && ch->m_IsGrounded && glm::length(spot - p) < 0.35f) return;
    Log::Info("ThirdPersonUserControl: " + object()->name + " could not move for " + std::to_string(int(stuckSeconds)) +
              " s, back on the walkway");
    transform()->SetPosition(spot + Vec3(0, 0.05f, 0));
    // Stops any speed built up while stuck from carrying on at the new spot.
    if (ch)
        if (PhysicsBody* rb = ch->m_Rigidbody.Get()) rb->SetVelocity(Vec3(0));
    anchor_ = spot;
}

void ThirdPersonUserControl::Reflect(TypeBuilder<ThirdPersonUserControl>& t) {
    t.Field("DontCtrl", &ThirdPersonUserControl::DontCtrl);
    t.Field("stuckSeconds", &ThirdPersonUserControl::stuckSeconds);
    t.Requires<ThirdPersonCharacter>();
}

void AICharacterControl::OnFirstFrame() {
    agent = object()->GetInChildren<NavAgent>();
    character = Get<ThirdPersonCharacter>();
    if (NavAgent* a = agent.Get()) {
        // Move does the turning, so the agent must not rotate the object as well.
        a->updateRotation = false;
        a->updatePosition = true;
    }
}

void AICharacterControl::OnFrame() {
    NavAgent* a = agent.Get();
    ThirdPersonCharacter* ch = character.Get();
    if (!a || !ch) return;
    // Without a target the agent keeps its last destination.
    if (Transform* t = target.Get()) a->SetDestination(t->position());
    // Move cuts the velocity to length 1 at most. Within the stopping distance a zero request lets
    // the walk animation settle.
    if (a->remainingDistance() > a->stoppingDistance) ch->Move(a->desiredVelocity(), false, false);
    else ch->Move(Vec3(0), false, false);
}

void AICharacterControl::Reflect(TypeBuilder<AICharacterControl>& t) {
    t.Field("target", &AICharacterControl::target);
    t.Method("SetTarget", &AICharacterControl::SetTarget);
}

}  // namespace game

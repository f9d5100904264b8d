#pragma once
// Turns the joystick axes and the Jump and Grab buttons into motor commands once per physics
// step; obeys the freeze-tag control lock.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;
class ThirdPersonCharacter;

class ThirdPersonUserControl : public Behaviour {
public:
    bool DontCtrl = false;
    Ref<ThirdPersonCharacter> m_Character;
    Ref<Transform> m_Cam;
    Vec3 m_CamForward{0, 0, 1};
    Vec3 m_Move{0};
    bool m_Jump = false;
    bool m_Grab = false;
    // A child asked to walk who has not got anywhere for this long is put back on the nearest
    // walkable point (wedged against furniture, or resting on an edge the ground probe misses).
    float stuckSeconds = 2.0f;

    void OnFirstFrame() override;
    void OnActivate() override { stuckFor_ = 0; anchorSet_ = false; }
    void OnFrame() override;
    void OnPhysicsStep() override;
    static void Reflect(TypeBuilder<ThirdPersonUserControl>& t);

private:
    void WatchForStuck(bool asked);
    float stuckFor_ = 0;
    bool anchorSet_ = false;
    Vec3 anchor_{0};
};

// Drives the same motor from a navigation agent instead of input.
class AICharacterControl : public Behaviour {
public:
    Ref<Transform> target;
    Ref<NavAgent> agent;
    Ref<ThirdPersonCharacter> character;
    void OnFirstFrame() override;
    void OnFrame() override;
    void SetTarget(Transform* t) { target = t; }
    static void Reflect(TypeBuilder<AICharacterControl>& t);
};

}  // namespace game

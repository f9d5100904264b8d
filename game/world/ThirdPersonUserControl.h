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

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    static void Reflect(TypeBuilder<ThirdPersonUserControl>& t);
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

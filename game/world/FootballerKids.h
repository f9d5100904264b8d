#pragma once
// A background child chasing a moving target (a ball) over the navigation mesh: it runs after
// it, speeding up toward maxSpeed, and waits while the target stays within reach.
#include "engine/anim/AnimationController.h"
#include "engine/core/Behaviour.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class FootballerKids : public Behaviour {
public:
    Ref<Transform> target;
    float maxSpeed = 0;

    void OnFirstFrame() override;
    Routine UpdateRoutine();
    Routine Run();
    static void Reflect(TypeBuilder<FootballerKids>& t);

private:
    void ChaseTarget();
    Ref<NavAgent> myNav;
    Ref<AnimationController> anim;
};

}  // namespace game

#pragma once
// Makes its object (the main camera) circle a point while looking at it; freeze tag switches it
// on for its intro.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class RotateCamEffect : public Behaviour {
public:
    Ref<Transform> target;  // nothing happens while it is empty
    float speed = 0;        // sideways, units per second

    void OnPhysicsStep() override;
    static void Reflect(TypeBuilder<RotateCamEffect>& t);
};

}  // namespace game

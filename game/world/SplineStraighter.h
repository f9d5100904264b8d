#pragma once
// Pins its object's roll (rotation about its local forward axis) to 90 degrees after every frame.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class SplineStraighter : public Behaviour {
public:
    void OnAfterFrame() override;
};

}  // namespace game

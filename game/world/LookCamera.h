#pragma once
// Keeps its object turned towards the camera that was the main camera on its first frame.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class LookCamera : public Behaviour {
public:
    void OnFirstFrame() override;
    void OnPhysicsStep() override;

private:
    Ref<Transform> mainCam;
};

}  // namespace game

#pragma once
// The back key returns to the scene "SchoolSceneMenu".
#include "engine/core/Behaviour.h"

namespace game {
using namespace engine;

class SceneExit : public Behaviour {
public:
    void OnFrame() override;
};

}  // namespace game

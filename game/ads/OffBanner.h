#pragma once
// A component without behaviour: the banner stays as the ad manager placed it.
#include "engine/core/Behaviour.h"

namespace game {
using namespace engine;

class OffBanner : public Behaviour {
public:
    void OnFirstFrame() override;
};

}  // namespace game

#pragma once
// A flip button of the name quiz: remembers its slot; the rewarded-video completion swaps the
// slot's picture. No rewarded video exists, so only Reward (a plain operation) flips.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class FlipQstnHandler : public Behaviour {
public:
    void Flip(int val);
    void WatchVideo() {}
    void Reward();
    int Value() const { return value; }
    static void Reflect(TypeBuilder<FlipQstnHandler>& t);

private:
    int value = 0;
};

}  // namespace game

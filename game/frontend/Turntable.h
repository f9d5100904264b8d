#pragma once
// Turns its object slowly round its vertical axis, on real time: the two children on the
// boy-or-girl panel show themselves from every side.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class Turntable : public Behaviour {
public:
    float degreesPerSecond = 30;
    void OnFrame() override;
    static void Reflect(TypeBuilder<Turntable>& t);
};

}  // namespace game

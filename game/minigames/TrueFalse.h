#pragma once
// The self-hiding tick or cross on an answer button: plays its animation when shown and hides
// itself 1.5 s later, so the quiz only ever has to switch marks on.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class TrueFalse : public Behaviour {
public:
    void OnActivate() override;
    void Off();
    static void Reflect(TypeBuilder<TrueFalse>& t);
};

}  // namespace game

#pragma once
// Freeze tag. For now only its two class-wide flags: the control lock the player's input obeys,
// and whether play has begun.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class FreezeTagGame : public Behaviour {
public:
    static bool ab;           // control lock: while true the player gets no movement and no jump
    static bool GameStarted;  // set when freeze-tag play begins, never cleared
    static void ResetStatics() { ab = false; GameStarted = false; }
};

}  // namespace game

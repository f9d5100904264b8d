#pragma once
// Answers the grown-ups' gate when it is up, as a grown-up would.
#include <string>

#include "game/frontend/ParentalGate.h"

namespace gametest {

inline bool PassGate() {
    game::ParentalGate* g = game::ParentalGate::Instance.Get();
    if (!g || !g->IsOpen()) return false;
    for (char c : std::to_string(g->Expected())) g->Digit(c - '0');
    g->Submit();
    return !g->IsOpen();
}

}  // namespace gametest

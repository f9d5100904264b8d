#pragma once
// One finger's drag over three frames, as a child moves a puzzle piece: pressed on the piece,
// moved to the place, let go there. Both autoplays drag through it.
#include "engine/core/Math.h"
#include "engine/ui/UiSystem.h"

namespace schoolday {

class DragGesture {
public:
    void Begin(engine::Vec2 from, engine::Vec2 to) {
        engine::UiSystem::Get().PointerDown(0, from);
        to_ = to;
        step_ = 1;
    }
    // Moves, or lets go, when a drag is in hand: true when this frame went to it; `released`
    // tells the frame the finger came up.
    bool Continue(bool& released) {
        released = false;
        if (step_ == 1) {
            engine::UiSystem::Get().PointerMove(0, to_);
            step_ = 2;
            return true;
        }
        if (step_ == 2) {
            engine::UiSystem::Get().PointerUp(0, to_);
            step_ = 0;
            released = true;
            return true;
        }
        return false;
    }
    void Drop() { step_ = 0; }  // the board went away: nothing in hand

private:
    int step_ = 0;  // 0 idle, 1 pressed, 2 moved
    engine::Vec2 to_{0};
};

}  // namespace schoolday

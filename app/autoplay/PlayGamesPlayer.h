#pragma once
// Plays the balloon quiz, the picture puzzle and freeze tag as a child would, through the
// game's own inputs: taps, pointer drags, joystick axes and the on-screen Grab button.
// Call Tick() once per frame; it returns true on frames where it is steering the player (the
// caller should then leave the joystick alone).
#include "app/autoplay/DragGesture.h"

namespace schoolday {

class PlayGamesPlayer {
public:
    bool Tick();
    // Freeze tag only (the child who cannot read plays the other screens its own way).
    bool TickFreezeTag() { return PlayFreezeTag(); }
    bool wrongOnPurpose = false;  // tap wrong balloons (to fail a day on purpose)

private:
    bool PlayBalloons();
    bool PlayPuzzle();
    bool PlayFreezeTag();
    long nextActionFrame_ = 0;
    long nextGrabFrame_ = 0;
    DragGesture drag_;
};

}  // namespace schoolday

#pragma once
// The monkey's hands: fingers, the mouse and the keyboard, pushed as SDL events so that they
// take exactly the way a real device's events take (the window's event pump, its finger slots
// and ad overlay handling, then the UI queue). Positions are screen pixels, origin bottom-left,
// as the engine counts them; the hands turn them into window and touch coordinates.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace schoolday {

// The keys the monkey presses, by what they mean to the game.
enum class MonkeyKey { Back, Left, Right, Up, Down, W, A, S, D, Jump, Grab, Enter, Backspace, Count };

class Hands {
public:
    static constexpr int kFingers = 12;  // more than the window takes (10), on purpose

    // False (with the reason) when SDL has no window to send to.
    bool Ready(std::string* why) const;

    // Fingers are slots 0..kFingers-1. Down on a finger already down moves it instead.
    void FingerDown(int finger, engine::Vec2 px);
    void FingerMove(int finger, engine::Vec2 px);
    void FingerUp(int finger);
    bool FingerIsDown(int finger) const { return fingers_[size_t(finger)].down; }
    engine::Vec2 FingerAt(int finger) const { return fingers_[size_t(finger)].at; }
    int FreeFinger() const;  // -1 when all are down

    // The mouse: the left button (the game's pointer 0) or another button the game ignores.
    void MouseDown(engine::Vec2 px, bool left = true);
    void MouseMove(engine::Vec2 px);
    void MouseUp(bool left = true);
    bool MouseIsDown() const { return mouseDown_; }

    void Key(MonkeyKey k, bool down);
    bool KeyIsDown(MonkeyKey k) const { return keys_[size_t(k)]; }
    void Type(std::string_view utf8);

    // Lifts every finger, the mouse and every key (a hand-over to the finisher).
    void ReleaseAll();
    // The game was started again: nothing is held and queued events are dropped.
    void Forget();

    // The frame's size in pixels, as the window reports it now.
    static engine::Vec2 ScreenSize();

    long events = 0;       // events pushed
    long refused = 0;      // events SDL did not queue
    long downs = 0;        // finger and left-mouse presses
    long backPresses = 0;  // back key presses

private:
    void Push(void* sdlEvent);
    void PushFinger(unsigned sdlType, int finger, engine::Vec2 px, engine::Vec2 moved);
    void PushButton(unsigned sdlType, bool left, engine::Vec2 px);
    struct Finger {
        bool down = false;
        engine::Vec2 at{0};
    };
    std::array<Finger, kFingers> fingers_{};
    std::array<bool, size_t(MonkeyKey::Count)> keys_{};
    bool mouseDown_ = false, otherDown_ = false;
    engine::Vec2 mouseAt_{0};
};

}  // namespace schoolday

#pragma once
// Input as the game reads it: the cross-platform layer's virtual buttons and axes, the virtual
// joystick kit's named axes, and keys (the back key is Escape on the desktop, Back on Android).
// Presses are "down this frame": set during the input phase, cleared when the next frame begins.
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace engine {

// The cross-platform input layer: on-screen virtual buttons and settable axes.
struct InputAxes {
    static float GetAxis(std::string_view name);
    static void SetAxis(std::string_view name, float value);
    static void SetAxisZero(std::string_view name) { SetAxis(name, 0); }
    static bool GetButtonDown(std::string_view name);
    static bool GetButton(std::string_view name);
    static void PressButton(std::string_view name);    // down now (pressed this frame)
    static void ReleaseButton(std::string_view name);
};

// The virtual joystick kit: on-screen sticks and drag areas publish axes by name
// ("Horizontal", "Vertical", "BoyH", "GirlH").
struct Joystick {
    static float GetAxis(std::string_view name);
    static void SetAxis(std::string_view name, float value);
};

enum class KeyCode { Escape, Space, E, W, A, S, D, Up, Down, Left, Right, Return, Backspace, F1, Count };

struct Input {
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    // The platform layer reports keys; a press counts as "down" for the frame it arrives in.
    static void SetKey(KeyCode k, bool down);
    static void BeginFrame();  // called by the frame's input phase: clears last frame's presses
    static void EndFrame();
    static void Reset();
};

// Runs BeginFrame/EndFrame at their places in the frame. The window layer adds its own system
// after this one to turn platform events into presses.
class InputSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Input; }
    static void Install();
    void Input() override { ::engine::Input::BeginFrame(); }
    void EndOfFrame() override { ::engine::Input::EndFrame(); }
    void Reset() override { ::engine::Input::Reset(); }
};

}  // namespace engine

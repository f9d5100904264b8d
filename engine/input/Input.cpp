/*
 * Keeps input in one process-wide state that setters write and game code polls. A press is stored
 * as the number of the frame it counts for, and "down" means that number equals the current one,
 * so BeginFrame expires old presses just by counting up. It must run before the frame's presses
 * arrive: between BeginFrame and EndFrame a press is stamped with the current frame, outside them
 * with the next. Axis values stay until set again or Reset.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"

#include <map>
#include <string>

namespace engine {
namespace {
struct ButtonState {
    bool held = false;
    long downFrame = -1;
};
struct State {
    // The transparent comparator lets find take a string_view, so only the first write of a name
    // builds a string.
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, float, std::less<>> stick;
    std::map<std::string, ButtonState, std::less<>> buttons;
    bool keys[int(KeyCode::Count)] = {};
    long keyDownFrame[int(KeyCode::Count)] = {};
    long frame = 0;
    bool inFrame = false;
    // A press made between frames (tests, the autoplay) is "down" in the next frame.
    long PressFrame() const { return inFrame ? frame : frame + 1; }
};
State& S() {
    static State s;
    return s;
}
}  // namespace

float InputAxes::GetAxis(std::string_view name) {
    auto it = S().axes.find(name);
    return it == S().axes.end() ? 0.0f : it->second;
}
void InputAxes::SetAxis(std::string_view name, float v) {
    auto it = S().axes.find(name);
    if (it == S().axes.end()) S().axes.emplace(std::string(name), v);
    else it->second = v;
}
bool InputAxes::GetButtonDown(std::string_view name) {
    auto it = S().buttons.find(name);
    return it != S().buttons.end() && it->second.downFrame == S().frame;
}
bool InputAxes::GetButton(std::string_view name) {
    auto it = S().buttons.find(name);
    return it != S().buttons.end() && it->second.held;
}
void InputAxes::PressButton(std::string_view name) {
    auto it = S().buttons.find(name);
    if (it == S().buttons.end()) it = S().buttons.emplace(std::string(name), ButtonState{}).first;
    it->second.held = true;
    it->second.downFrame = S().PressFrame();
}
// The press stamp stays, so a tap pressed and released within one frame still reads as down while
// GetButton is false.
void InputAxes::ReleaseButton(std::string_view name) {
    auto it = S().buttons.find(name);
    if (it != S().buttons.end()) it->second.held = false;
}

float Joystick::GetAxis(std::string_view name) {
    auto it = S().stick.find(name);
    return it == S().stick.end() ? 0.0f : it->second;
}
void Joystick::SetAxis(std::string_view name, float v) {
    auto it = S().stick.find(name);
    if (it == S().stick.end()) S().stick.emplace(std::string(name), v);
    else it->second = v;
}

// The held test also matters before the first frame, when the zeroed stamps equal frame 0.
bool Input::GetKeyDown(KeyCode k) { return S().keyDownFrame[int(k)] == S().frame && S().keys[int(k)]; }
bool Input::GetKey(KeyCode k) { return S().keys[int(k)]; }
void Input::SetKey(KeyCode k, bool down) {
    // Repeated down reports for a held key keep the first stamp.
    if (down && !S().keys[int(k)]) S().keyDownFrame[int(k)] = S().PressFrame();
    S().keys[int(k)] = down;
}
void Input::BeginFrame() {
    ++S().frame;
    S().inFrame = true;
}
void Input::EndFrame() { S().inFrame = false; }

void InputSystem::Install() {
    static InputSystem sys;
    World::Get().AddSystem(&sys);
}
void Input::Reset() {
    // Counting on leaves the frame at 1 or more, so zeroed key stamps cannot match it.
    long f = S().frame + 1;
    S() = State{};
    S().frame = f;
}
}  // namespace engine

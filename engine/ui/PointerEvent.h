#pragma once
// What a pointer handler (OnPointerDown, OnPointerDrag, OnPointerUp, OnTap) receives.
// Positions are screen pixels with the origin at the bottom-left of the screen, the way the UI
// system takes them; the object pointers are valid for the duration of the call.
#include "engine/core/Math.h"

namespace engine {

class SceneObject;

struct PointerEvent {
    int pointerId = 0;  // 0 is the mouse, other ids are fingers
    Vec2 position{0, 0};
    Vec2 delta{0, 0};  // since this pointer's previous event
    Vec2 pressPosition{0, 0};
    SceneObject* pointerPress = nullptr;  // the object that took the press (and gets up and click)
    SceneObject* pointerEnter = nullptr;  // the topmost UI object under the pointer now
    SceneObject* pointerDrag = nullptr;   // the object that gets OnPointerDrag while the pointer moves
    bool dragging = false;               // moved past the drag threshold since the press
    bool eligibleForClick = false;
    int clickCount = 0;    // 2 for a second click within the double-click time
    double clickTime = 0;  // real time of the last click
    bool used = false;

    void Use() { used = true; }
};

}  // namespace engine

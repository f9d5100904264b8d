#pragma once
// The immediate-mode debug GUI, for use inside Component::OnDebugGui:
//
//   void DebugPanel::OnDebugGui() {
//       if (Gui::Button({200, 0, 100, 60}, "Show Full")) ShowFull();
//   }
//
// GUI pixels are screen pixels measured from the top-left. Each frame's pass records what was
// drawn (a renderer draws it, tests read it) and a button returns true in the frame in which a
// press landed on it: a pointer press through the UI system, or Gui::Click. A press is used by
// the first button drawn under it.
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

struct GuiButton {
    Rect rect;
    std::string label;
};

struct GuiLabel {
    Rect rect;
    std::string text;
};

class Gui {
public:
    static bool Button(Rect r, std::string_view label);
    static void Label(Rect r, std::string_view text);

    // What the last (or the running) GUI pass drew, in drawing order.
    static std::span<const GuiButton> DrawnButtons();
    static std::span<const GuiLabel> DrawnLabels();

    // A press at GUI pixels (from the top-left), seen by the next GUI pass.
    static void Click(float x, float y);

    // The UI system's side: a pointer press at screen pixels (origin bottom-left), the pass
    // around the world's OnDebugGui calls, and a clean start.
    static void PressAtScreen(Vec2 screenPx);
    static void BeginPass();
    static void EndPass();
    static void Reset();
};

}  // namespace engine

#pragma once
// Layers the application stacks over the game (the ad stand-ins' banners and overlay, ...).
// Each is drawn after the game's UI, bottom first, and a press that begins while a layer takes
// presses belongs to the topmost such layer alone: the game never sees it. The window and the
// renderer only carry out what the layers say; what a layer is stays with the application.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Draw2D;

class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;
    // Rectangles are in frame pixels from the top-left.
    virtual void Draw(Draw2D& d, int width, int height) = 0;
    // True while presses that begin now belong to this layer (a modal panel is up).
    virtual bool TakesPresses() const { return false; }
    // A press this layer took was let go at `topLeft` (pixels from the frame's top-left).
    virtual void PressReleased(Vec2 topLeft, int width, int height) {}
};

// The stack, bottom first; layers are not owned. Adding one twice keeps one.
void AddScreenLayer(ScreenLayer* layer);
void RemoveScreenLayer(ScreenLayer* layer);
const std::vector<ScreenLayer*>& ScreenLayers();
// The topmost layer that takes presses now, or null: the game has them.
ScreenLayer* LayerTakingPresses();

}  // namespace engine

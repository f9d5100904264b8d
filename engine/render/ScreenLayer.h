#pragma once
// Layers the application stacks over the game (the ad stand-ins' banners and overlay, the
// inspector). Each is drawn after the game's UI, bottom first. The window feeds every layer each
// event as it came; a press that begins while a layer takes presses belongs to the topmost such
// layer alone, and key presses go to no one else while a layer takes keys. The window and the
// renderer only carry out what the layers say; which layers there are, in which order, and which
// key opens one, stays with the application.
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
    // True while key presses belong to this layer (text typed into it); releases still reach
    // the game, so nothing stays held.
    virtual bool TakesKeys() const { return false; }
    // Every window event as the platform gave it (an SDL_Event), before the game has it.
    virtual void Feed(const void* platformEvent) {}
    // Draws with its own GPU calls once the 2D pass is flushed (a GUI with its own renderer).
    virtual void DrawOwn() {}
    // The GPU context is about to go: let go of what was made in it.
    virtual void ReleaseGpu() {}
};

// The stack, bottom first; layers are not owned. Adding one twice keeps one.
void AddScreenLayer(ScreenLayer* layer);
void RemoveScreenLayer(ScreenLayer* layer);
const std::vector<ScreenLayer*>& ScreenLayers();
// The topmost layer that takes presses now, or null: the game has them.
ScreenLayer* LayerTakingPresses();
// The topmost layer that takes key presses now, or null.
ScreenLayer* LayerTakingKeys();

}  // namespace engine

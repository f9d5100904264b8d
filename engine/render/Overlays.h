#pragma once
// What the renderer draws over the game for the ad SDK stand-ins: the interstitial overlay (a
// full-screen "Ad" panel with a close button at the top right) and banner strips of 320 x 50
// (scaled up on large screens). Rectangles are x, y, width, height in frame pixels from the
// top-left.
#include "engine/core/Math.h"

namespace engine {

class Draw2D;

Vec4 AdOverlayCloseRect(int width, int height);
// The banner strip at the top (top = true) or the bottom of the frame.
Vec4 AdBannerRect(bool top, int width, int height);

// Draws the overlay when one is up and every visible banner.
void DrawAdOverlays(Draw2D& d, int width, int height);

}  // namespace engine

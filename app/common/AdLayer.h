#pragma once
// The screen layer of the ad stand-ins: banner strips of 320 x 50 (scaled up on large screens)
// and, while an interstitial is up, a full-screen "Ad" panel with a close button at the top
// right that takes every press. Rectangles are x, y, width, height in frame pixels from the
// top-left.
#include "engine/core/Math.h"
#include "engine/render/ScreenLayer.h"

namespace schoolday {

engine::Vec4 AdOverlayCloseRect(int width, int height);
// The banner strip at the top (top = true) or the bottom of the frame.
engine::Vec4 AdBannerRect(bool top, int width, int height);

// Whether an interstitial covers the screen, and its close button (the autoplay and the monkey
// close it as a player would). Never true in the kids edition.
bool AdOverlayShowing();
void CloseAdOverlay();

class AdLayer : public engine::ScreenLayer {
public:
    static AdLayer& Get();
    void Draw(engine::Draw2D& d, int width, int height) override;
    bool TakesPresses() const override;
    // Let go on the close button closes the overlay; anywhere else on it is a click on the ad.
    void PressReleased(engine::Vec2 topLeft, int width, int height) override;
};

}  // namespace schoolday

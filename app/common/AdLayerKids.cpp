// The kids edition's ad layer: there are no ads, so it draws nothing and takes no press.
#include <algorithm>

#include "app/common/AdLayer.h"

namespace schoolday {
using namespace engine;

Vec4 AdOverlayCloseRect(int width, int height) {
    float size = std::max(48.0f, float(std::min(width, height)) * 0.09f);
    float margin = size * 0.35f;
    return {float(width) - size - margin, margin, size, size};
}

Vec4 AdBannerRect(bool top, int width, int height) { return {0, top ? 0.0f : float(height), 0, 0}; }

bool AdOverlayShowing() { return false; }
void CloseAdOverlay() {}

AdLayer& AdLayer::Get() {
    static AdLayer layer;
    return layer;
}

bool AdLayer::TakesPresses() const { return false; }
void AdLayer::PressReleased(Vec2, int, int) {}
void AdLayer::Draw(Draw2D&, int, int) {}

}  // namespace schoolday

/*
 * Turns the ad service's state into drawn rectangles and handled presses. AdLayer keeps no state
 * of its own: drawing and press handling both ask AdSdk on each call, so what is shown and what
 * takes presses stay in step. Both also get the close button from AdOverlayCloseRect, which keeps
 * the visible button and its press area identical.
 */
#include "app/common/AdLayer.h"

#include <algorithm>

#include "engine/render/Draw2D.h"
#include "engine/services/AdSdk.h"

namespace schoolday {
using namespace engine;

namespace {
// Banners are 320 x 50 device-independent pixels; a 720-pixel-high frame counts as scale 1.
float Scale(int width, int height) { return std::max(1.0f, float(std::min(width * 9 / 16, height)) / 720.0f); }
}  // namespace

// The side is 9% of the frame's shorter edge, but at least 48 pixels. At 1280 x 720 that is 64.8,
// with a margin of about 22.7, so the button starts at x = 1192.5.
Vec4 AdOverlayCloseRect(int width, int height) {
    float size = std::max(48.0f, float(std::min(width, height)) * 0.09f);
    float margin = size * 0.35f;
    return {float(width) - size - margin, margin, size, size};
}

// At 1280 x 720 the scale is 1, so a bottom banner is 320 x 50 at x = 480, y = 670; at 1920 x 1080
// it grows to 480 x 75. The width is capped for frames narrower than the banner.
Vec4 AdBannerRect(bool top, int width, int height) {
    float s = Scale(width, height);
    float w = std::min(320 * s, float(width)), h = 50 * s;
    return {(float(width) - w) / 2, top ? 0.0f : float(height) - h, w, h};
}

bool AdOverlayShowing() { return AdSdk::ShowingOverlay(); }
void CloseAdOverlay() { AdSdk::CloseOverlay(); }

AdLayer& AdLayer::Get() {
    static AdLayer layer;
    return layer;
}

bool AdLayer::TakesPresses() const { return AdSdk::ShowingOverlay(); }

void AdLayer::PressReleased(Vec2 top, int width, int height) {
    if (!AdSdk::ShowingOverlay()) return;
    Vec4 r = AdOverlayCloseRect(width, height);
    // z and w are sizes here, not a far corner. The edges count as inside.
    bool onClose = top.x >= r.x && top.x <= r.x + r.z && top.y >= r.y && top.y <= r.y + r.w;
    if (onClose) AdSdk::CloseOverlay();
    else AdSdk::ClickOverlay();
}

void AdLayer::Draw(Draw2D& d, int width, int height) {
    for (const auto& banner : AdSdk::VisibleBanners()) {
        Vec4 r = AdBannerRect(banner->Position() == AdPosition::Top, width, height);
        d.Quad({r.x, r.y}, {r.x + r.z, r.y + r.w}, {0.95f, 0.95f, 0.97f, 1});
        d.Quad({r.x, r.y}, {r.x + r.z, r.y + 2}, {0.7f, 0.72f, 0.78f, 1});
        d.Quad({r.x, r.y + r.w - 2}, {r.x + r.z, r.y + r.w}, {0.7f, 0.72f, 0.78f, 1});
        // Sizes follow the strip's height: at 50 pixels the badge is 30 high and 39 wide, and the
        // label begins 51 pixels in and ends 6 short of the right edge.
        float badge = r.w * 0.6f;
        d.Quad({r.x + 6, r.y + (r.w - badge) / 2}, {r.x + 6 + badge * 1.3f, r.y + (r.w + badge) / 2}, {0.98f, 0.76f, 0.1f, 1});
        d.TextInBox("Ad", {r.x + 6, r.y + (r.w - badge) / 2}, {badge * 1.3f, badge}, int(badge * 0.6f), {0.2f, 0.15f, 0.05f, 1},
                    GlyphStyle::Bold);
        d.TextInBox("Test banner", {r.x + badge * 1.3f + 12, r.y}, {r.z - badge * 1.3f - 18, r.w}, int(r.w * 0.36f),
                    {0.25f, 0.27f, 0.33f, 1});
    }
    // The overlay comes after the banners so that its backdrop covers them.
    if (!AdSdk::ShowingOverlay()) return;
    const float w = float(width), h = float(height);
    d.Quad({0, 0}, {w, h}, {0.07f, 0.08f, 0.12f, 0.97f});
    float panelW = w * 0.7f, panelH = h * 0.6f;
    Vec2 p0((w - panelW) / 2, (h - panelH) / 2);
    d.Quad(p0, p0 + Vec2(panelW, panelH), {0.2f, 0.45f, 0.85f, 1});
    d.TextInBox("Ad", p0, {panelW, panelH * 0.7f}, int(std::min(panelW, panelH) * 0.3f), Color::White(), GlyphStyle::Bold);
    d.TextInBox("Test interstitial", {p0.x, p0.y + panelH * 0.6f}, {panelW, panelH * 0.3f}, int(std::min(panelW, panelH) * 0.07f),
                {0.85f, 0.9f, 1, 1});
    Vec4 c = AdOverlayCloseRect(width, height);
    d.Quad({c.x, c.y}, {c.x + c.z, c.y + c.w}, {0.95f, 0.95f, 0.95f, 1});
    d.TextInBox("\xE2\x9C\x95", {c.x, c.y}, {c.z, c.w}, int(c.w * 0.6f), {0.1f, 0.1f, 0.12f, 1}, GlyphStyle::Bold);
}

}  // namespace schoolday

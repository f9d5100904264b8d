/*
 * Works out which part of an image shows and where it is drawn. VisiblePolygon passes the fill
 * settings to FillPolygon, which takes centre, start and sweep from RadialSetup and the ends of
 * the arc from BoundaryPoint, all in the unit square. DrawRect separately fits the sprite's
 * proportions into a rectangle. Scene loading writes the fill fields directly, so OnCreate brings
 * them into range.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Where a ray from c along angle a leaves the unit square.
Vec2 BoundaryPoint(Vec2 c, float a) {
    Vec2 d(std::cos(a), std::sin(a));
    // The nearest side the ray faces wins. The thresholds matter when c lies on a side: from (0,
    // 0) at pi/2 the float cosine is a tiny negative number, which would give t = 0 instead of the
    // point (0, 1).
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * t;
}

// Centre, start angle (of a clockwise sweep) and full sweep of each radial method and origin.
bool RadialSetup(FillMethod m, int origin, Vec2& centre, float& cwStart, float& sweep) {
    static const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Angles are in radians, counter-clockwise from +x. Origin 0 starts at pi/2, so a clockwise
    // quarter turn runs from the left side down to the bottom one.
    static const float cornerStart[4] = {kPi / 2, 0, -kPi / 2, kPi};
    static const Vec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float edgeStart[4] = {kPi, kPi / 2, 0, -kPi / 2};
    static const float middleStart[4] = {-kPi / 2, 0, kPi / 2, kPi};
    // Keeps the table index in 0..3 for callers that pass an origin OnCreate has not checked; 5
    // acts as 1.
    origin &= 3;
    switch (m) {
        case FillMethod::Radial90: centre = corners[origin]; cwStart = cornerStart[origin]; sweep = kPi / 2; return true;
        case FillMethod::Radial180: centre = edges[origin]; cwStart = edgeStart[origin]; sweep = kPi; return true;
        case FillMethod::Radial360: centre = {0.5f, 0.5f}; cwStart = middleStart[origin]; sweep = 2 * kPi; return true;
        default: return false;
    }
}
}  // namespace

void FillPolygon(FillMethod method, int origin, bool clockwise, float amount, std::vector<Vec2>& out) {
    out.clear();
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0) return;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        // An odd origin fills from the far side: amount 0.3 covers 0.7 to 1.
        float lo = (origin & 1) ? 1 - amount : 0, hi = (origin & 1) ? 1 : amount;
        if (method == FillMethod::Horizontal) out = {{lo, 0}, {hi, 0}, {hi, 1}, {lo, 1}};
        else out = {{0, lo}, {1, lo}, {1, hi}, {0, hi}};
        return;
    }
    Vec2 c(0.5f);
    float start = 0, sweep = 2 * kPi;
    RadialSetup(method, origin, c, start, sweep);
    // Radial90 at origin 0 runs clockwise from pi/2 down to 0, or counter-clockwise from 0 up to
    // pi/2.
    const float sign = clockwise ? -1.0f : 1.0f;
    // A counter-clockwise sweep covers the same sector from its other end.
    if (!clockwise && method != FillMethod::Radial360) start -= sweep;
    const float extent = amount * sweep;
    out.push_back(c);
    out.push_back(BoundaryPoint(c, start));
    // The square's corners inside the swept angle, in sweep order.
    struct Hit {
        float at;
        Vec2 p;
    } hits[4];
    // Radial360, origin 0, clockwise, amount 0.5: start is -pi/2 and extent pi. Corner (0, 0) lies
    // pi/4 along the sweep and (0, 1) 3pi/4, while the other two lie beyond pi. The fan is the
    // centre, (0.5, 0), (0, 0), (0, 1), (0.5, 1): the left half.
    int n = 0;
    for (Vec2 k : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
        Vec2 v = k - c;
        // For Radial90 the centre is itself a corner and has no direction from c.
        if (glm::length(v) < 1e-6f) continue;
        float rel = sign * (std::atan2(v.y, v.x) - start);
        rel = std::fmod(rel, 2 * kPi);
        if (rel < 0) rel += 2 * kPi;
        // Corners at either end of the sweep are left out, since BoundaryPoint already supplies
        // those points.
        if (rel > 1e-6f && rel < extent - 1e-6f) {
            int i = n++;
            // Insertion sort by angle; the fan needs its points in sweep order.
            for (; i > 0 && hits[i - 1].at > rel; --i) hits[i] = hits[i - 1];
            hits[i] = {rel, k};
        }
    }
    for (int i = 0; i < n; ++i) out.push_back(hits[i].p);
    out.push_back(BoundaryPoint(c, start + sign * extent));
}

void Image::SetFillAmount(float amount) {
    if (!(amount >= 0)) amount = 0;  // also NaN
    fillAmount_ = std::min(amount, 1.0f);
}

void Image::SetNativeSize() {
    UiRect* rt = uiRect();
    if (!sprite || !rt) return;
    // A 400 pixel wide sprite at 200 pixels per unit becomes 200 wide; a value of 0 or less leaves
    // the pixel size unscaled.
    float unit = sprite->pixelsPerUnit > 0 ? 100.0f / sprite->pixelsPerUnit : 1.0f;
    rt->sizeBeyondAnchors = sprite->Size() * Vec2(spriteRect.z, spriteRect.w) * unit;
}

Vec4 Image::DrawRect(Vec4 r) const {
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || r.z <= 0 || r.w <= 0) return r;
    // Proportions of the drawn part, not the whole sprite: 200 x 100 with spriteRect width 0.5
    // gives 1. The floor avoids dividing by a zero height.
    const float aspect = (float(sprite->width) * spriteRect.z) / std::max(float(sprite->height) * spriteRect.w, 1e-6f);
    const UiRect* rt = uiRect();
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    // The rectangle is too wide, so the height stays. For 300 x 100 and aspect 1 the width becomes
    // 100, and pivot 0.5 moves x by half the spare 200.
    if (r.z / r.w > aspect) {
        float w = r.w * aspect;
        r.x += (r.z - w) * pivot.x;
        r.z = w;
    } else {
        float h = r.z / aspect;
        r.y += (r.w - h) * pivot.y;
        r.w = h;
    }
    return r;
}

void Image::VisiblePolygon(std::vector<Vec2>& out) const {
    if (type == ImageType::Filled) FillPolygon(fillMethod, fillOrigin, fillClockwise, fillAmount_, out);
    else FillPolygon(FillMethod::Horizontal, 0, true, 1, out);
}

void Image::OnCreate() {
    SetFillAmount(fillAmount_);  // a scene may give any number
    // Out-of-range origins become 0 here rather than wrapping as in RadialSetup.
    const int origins = (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) ? 2 : 4;
    if (fillOrigin < 0 || fillOrigin >= origins) {
        Log::Warning("Image on '" + name() + "': fillOrigin " + std::to_string(fillOrigin) + " does not exist for " +
                     NamedEnumTraits<FillMethod>::NameOf(fillMethod) + " (0 to " + std::to_string(origins - 1) + "); 0 is used");
        fillOrigin = 0;
    }
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::type);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("fillAmount", &Image::fillAmount_);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("spriteRect", &Image::spriteRect);
    t.Method("SetNativeSize", &Image::SetNativeSize);
    t.Method("SetFillAmount", &Image::SetFillAmount);
}

void TextureImage::SetNativeSize() {
    UiRect* rt = uiRect();
    if (!texture || !rt) return;
    // No pixels-per-unit scale is applied here: a size of 640 x 480 with uvRect width 0.5 gives
    // 320 x 480.
    rt->sizeBeyondAnchors = Vec2(texture->Size().x * uvRect.z, texture->Size().y * uvRect.w);
}

void TextureImage::Reflect(TypeBuilder<TextureImage>& t) {
    t.Field("texture", &TextureImage::texture);
    t.Field("uvRect", &TextureImage::uvRect);
    t.Method("SetNativeSize", &TextureImage::SetNativeSize);
}

}  // namespace engine

/*
 * Converts points between screen, canvas and element space, and moves an element between layout
 * passes. Hit tests go from screen pixels to canvas units, then through the element's transform to
 * a point that LocalRect can be compared with. Sizes come from the layout nodes UiSystem keeps, so
 * they are as old as the last pass that updated them.
 */
#include "engine/ui/UiGeometry.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Canvas* CanvasOf(const SceneObject* go) {
    Canvas* found = nullptr;
    // The walk goes on to the top and overwrites found, so a nested canvas gives way to an enabled
    // one above it.
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (Canvas* c = t->object()->Get<Canvas>(); c && c->enabled()) found = c;
    return found;
}

// Without a canvas the scale counts as 1.
Vec2 ScreenToCanvas(const Canvas* canvas, Vec2 screenPx) { return screenPx / (canvas ? canvas->ScaleFactor() : 1.0f); }

Vec2 CanvasToScreen(const Canvas* canvas, Vec2 canvasPoint) { return canvasPoint * (canvas ? canvas->ScaleFactor() : 1.0f); }

Vec2 WorldToScreen(const Canvas* canvas, Vec3 worldPosition) { return CanvasToScreen(canvas, Vec2(worldPosition)); }

Vec4 LocalRect(const UiRect* rect) {
    if (!rect) return Vec4(0);
    if (const UiNode* n = UiSystem::Get().KnownNode(rect)) return Vec4(n->localMin, n->localMax - n->localMin);
    // A pivot of (0.5, 0.5) and a size of (200, 100) give (-100, -50, 200, 100).
    return Vec4(-rect->pivot * rect->sizeBeyondAnchors, rect->sizeBeyondAnchors);
}

bool ScreenToLocalInRect(const UiRect* rect, Vec2 screenPx, Vec2& localPoint) {
    const Canvas* canvas = rect ? CanvasOf(rect->object()) : nullptr;
    // localPoint is left untouched on failure.
    if (!canvas) return false;
    localPoint = Vec2(rect->PointToLocal(Vec3(ScreenToCanvas(canvas, screenPx), 0)));
    return true;
}

bool RectHoldsScreenPoint(const UiRect* rect, Vec2 screenPx) {
    if (!rect) {
        Log::Warning("RectHoldsScreenPoint: no rect given");
        return false;
    }
    Vec2 p;
    if (!ScreenToLocalInRect(rect, screenPx, p)) return false;
    const Vec4 r = LocalRect(rect);
    // The right and top edges are outside, so elements sharing an edge do not both hold a point on
    // it.
    return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w;
}

void SetAnchoredPosition(UiRect* rect, Vec2 anchoredPosition) {
    if (!rect) return;
    rect->anchoredPosition = anchoredPosition;
    UiNode* n = UiSystem::Get().KnownNode(rect);
    if (!n || !n->rect) return;  // not laid out yet: the first pass places it
    const Vec3 lp = rect->localPosition();
    const Vec2 want = n->reference + anchoredPosition;
    if (want.x != lp.x || want.y != lp.y) rect->SetLocalPosition(Vec3(want, lp.z));
    // Both values are recorded so that LayoutChild does not take this for a move made through the
    // transform and work anchoredPosition out again from it.
    n->anchoredPosition = anchoredPosition;
    n->lastLocal = want;
}

// rect must not be null.
Vec2 RectCentre(const UiRect* rect) {
    const Vec4& r = rect->canvasRect;
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

Vec2 ScreenCentreOf(const SceneObject* go) {
    const UiRect* rect = go ? go->uiRect() : nullptr;
    return rect ? CanvasToScreen(CanvasOf(go), RectCentre(rect)) : Vec2(0);
}

}  // namespace engine

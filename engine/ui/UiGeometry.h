#pragma once
// Conversions between screen pixels, canvas units and an element's own rectangle.
// Screen pixels: origin at the bottom-left. Canvas units: screen pixels / the canvas's scale
// factor, origin at the canvas's bottom-left; a UI object's world position is in these units.
#include "engine/core/SceneObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;

// The root canvas an object is drawn on: the topmost enabled Canvas among it and its
// ancestors, or null.
Canvas* CanvasOf(const SceneObject* go);

Vec2 ScreenToCanvas(const Canvas* canvas, Vec2 screenPx);
Vec2 CanvasToScreen(const Canvas* canvas, Vec2 canvasPoint);
// The world position of a point of the canvas (world units are canvas units).
inline Vec3 CanvasToWorld(const Canvas*, Vec2 canvasPoint) { return {canvasPoint.x, canvasPoint.y, 0}; }
// A UI object's world position on the screen.
Vec2 WorldToScreen(const Canvas* canvas, Vec3 worldPosition);

// The centre of the element's rectangle as the last layout pass found it, in canvas units, and
// on the screen: where a finger taps it.
Vec2 RectCentre(const UiRect* rect);
Vec2 ScreenCentreOf(const SceneObject* go);

// The element's rectangle around its pivot in its own units (x, y = lower-left corner), as the
// last layout pass found it; the sizeBeyondAnchors when it has not been laid out yet.
Vec4 LocalRect(const UiRect* rect);
// Whether a screen point falls in the element's rectangle (rotation and scale included).
bool RectHoldsScreenPoint(const UiRect* rect, Vec2 screenPx);
// A screen point in the element's own coordinates (relative to its pivot). False when the
// element is not on a canvas.
bool ScreenToLocalInRect(const UiRect* rect, Vec2 screenPx, Vec2& localPoint);

// Sets anchoredPosition and moves the transform to match at once, so position() reads the new
// place before the next layout pass (tweens and game code that reads back use this).
void SetAnchoredPosition(UiRect* rect, Vec2 anchoredPosition);

}  // namespace engine

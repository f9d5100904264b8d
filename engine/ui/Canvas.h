#pragma once
// The root of a UI: a Canvas on an object with a UiRect. Its size in canvas units is the
// screen's size divided by its scale factor (from a CanvasScale on the same object, else 1).
//
// Coordinates. A UI object's world position is in its canvas's units, with the canvas's
// bottom-left corner at the origin: transform()->position() of an element is where its pivot
// sits on the canvas, so game code can move UI by transform position or by anchoredPosition
// and read either back. Screen pixels = canvas units x scale factor, origin bottom-left.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EnumFieldTraits.h"

namespace engine {

// Only screen-space overlay is drawn; the other modes are read from scenes and treated as it.
enum class RenderMode { Overlay = 0, OnCamera = 1, InWorld = 2 };
template <>
struct EnumNames<RenderMode> {
    static constexpr EnumName<RenderMode> kNames[] = {
        {"Overlay", RenderMode::Overlay},
        {"OnCamera", RenderMode::OnCamera},
        {"InWorld", RenderMode::InWorld}};
};
template <>
struct FieldTraits<RenderMode> : NamedEnumTraits<RenderMode> {};

class CanvasScale;
class PointerTarget;

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::Overlay;
    int sortingOrder = 0;  // higher is drawn later, on top, and hit first

    // Pixels per canvas unit, from the CanvasScale on this object and the current screen.
    float ScaleFactor() const;
    // The canvas's size in canvas units.
    Vec2 Size() const;
    UiRect* uiRect() const;
    // No ancestor carries an enabled Canvas. A nested canvas is laid out, drawn and hit as a
    // plain element of its root canvas; its own sortingOrder is not used.
    bool IsRootCanvas() const;
    // Canvases with the same sortingOrder are drawn in the order they were created.
    uint64_t CreationOrder() const { return order_; }

    void OnCreate() override;
    static void Reflect(TypeBuilder<Canvas>& t);
    // Every Canvas that exists, active or not (the layout pass picks the active ones).
    static const std::vector<Canvas*>& All();
    // The PointerTarget beside it, if any (as Get<PointerTarget>(), without a search each pass).
    const PointerTarget* Target() const;

private:
    void FindSiblings() const;

    uint64_t order_;
    // The CanvasScale and PointerTarget on this object, which the layout asks for every pass.
    // Found again when the object's component list changed (components are only ever appended
    // or removed, so its length and last component tell) or a found one is being destroyed.
    mutable const CanvasScale* scale_ = nullptr;
    mutable const PointerTarget* target_ = nullptr;
    mutable size_t siblingCount_ = 0;
    mutable ObjectId siblingBack_{};
};

enum class ScaleMode { FixedPixels = 0, ScaleWithScreen = 1 };
template <>
struct EnumNames<ScaleMode> {
    static constexpr EnumName<ScaleMode> kNames[] = {{"FixedPixels", ScaleMode::FixedPixels},
                                                     {"ScaleWithScreen", ScaleMode::ScaleWithScreen}};
};
template <>
struct FieldTraits<ScaleMode> : NamedEnumTraits<ScaleMode> {};

enum class ScreenFit { BlendWidthHeight = 0, Expand = 1, Shrink = 2 };
template <>
struct EnumNames<ScreenFit> {
    static constexpr EnumName<ScreenFit> kNames[] = {{"BlendWidthHeight", ScreenFit::BlendWidthHeight},
                                                           {"Expand", ScreenFit::Expand},
                                                           {"Shrink", ScreenFit::Shrink}};
};
template <>
struct FieldTraits<ScreenFit> : NamedEnumTraits<ScreenFit> {};

class CanvasScale : public Component {
public:
    ScaleMode scaling = ScaleMode::ScaleWithScreen;
    Vec2 referenceResolution{1280, 720};
    ScreenFit screenMatchMode = ScreenFit::BlendWidthHeight;
    float widthOrHeight = 0;  // 0 follows the width, 1 the height, between them in log space
    float scaleFactor = 1;         // FixedPixels only

    // Pixels per canvas unit for a screen of this size.
    float ScaleFor(Vec2 screen) const;
    void OnCreate() override;
    static void Reflect(TypeBuilder<CanvasScale>& t);
};

// Lets pointers hit its canvas. A canvas without one is hit all the same (scenes rarely mean
// otherwise); disabling the component makes its canvas let every pointer through.
class PointerTarget : public Component {
public:
    static void Reflect(TypeBuilder<PointerTarget>& t);
};

// Fades, blocks or locks a whole subtree: alpha multiplies the drawn alpha of everything below,
// blocksPointer false lets pointers through its graphics, interactable false makes every
// Pressable below it non-interactable. ignoreParentGroups stops the groups above it counting.
class UiGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksPointer = true;
    bool ignoreParentGroups = false;
    void OnActivate() override;
    void OnDeactivate() override;
    static void Reflect(TypeBuilder<UiGroup>& t);
};

}  // namespace engine

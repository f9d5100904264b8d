/*
 * Turns the screen's pixel size into a canvas's scale and its size in canvas units, and keeps a
 * process-wide list of canvases that constructors join and destructors leave. ScaleFactor and
 * Target first call FindSiblings, which refreshes cached pointers to the components beside the
 * canvas; Size builds on ScaleFactor, and ScaleFor does the arithmetic. Groups register with the
 * UI system when activated and leave it when deactivated.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// Never freed: canvases destroyed while the process exits still unregister safely.
std::vector<Canvas*>& Instances() {
    static auto* v = new std::vector<Canvas*>();
    return *v;
}
uint64_t gNextOrder = 1;
}  // namespace

Canvas::Canvas() : order_(gNextOrder++) { Instances().push_back(this); }

Canvas::~Canvas() {
    auto& v = Instances();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// This is the live list, not a copy: creating or destroying a canvas while walking it invalidates
// the iterators.
const std::vector<Canvas*>& Canvas::All() { return Instances(); }

UiRect* Canvas::uiRect() const { return object() ? object()->uiRect() : nullptr; }

void Canvas::FindSiblings() const {
    const SceneObject* go = object();
    if (!go) {
        scale_ = nullptr;
        target_ = nullptr;
        return;
    }
    const auto& all = go->components();
    const size_t count = all.size();
    const ObjectId back = count ? all.back()->Id() : ObjectId{};
    // The count and last id are compared first, so the cached pointers are followed only while the
    // component list looks unchanged. A null pointer passes as a valid answer, which spares a
    // canvas without these components a new search on each call.
    if (count == siblingCount_ && back == siblingBack_ && (!scale_ || !scale_->IsDestroying()) &&
        (!target_ || !target_->IsDestroying()))
        return;
    scale_ = go->Get<CanvasScale>();
    target_ = go->Get<PointerTarget>();
    siblingCount_ = count;
    siblingBack_ = back;
}

const PointerTarget* Canvas::Target() const {
    FindSiblings();
    return target_;
}

float Canvas::ScaleFactor() const {
    FindSiblings();
    const CanvasScale* s = scale_;
    if (!s || !s->IsRunning()) return 1;
    return s->ScaleFor(Vec2(float(Screen::Width()), float(Screen::Height())));
}

Vec2 Canvas::Size() const {
    // A 1920 x 1080 screen with a factor of 1.5 gives a canvas of 1280 x 720 units.
    float f = ScaleFactor();
    return Vec2(float(Screen::Width()), float(Screen::Height())) / f;
}

bool Canvas::IsRootCanvas() const {
    if (!object()) return false;
    // The walk starts at the parent, so the canvas does not count itself, and it passes over
    // disabled canvases to look further up.
    for (Transform* p = transform()->parent(); p; p = p->parent())
        if (const Canvas* c = p->object()->Get<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::OnCreate() {
    if (!uiRect())
        Log::Warning("Canvas on '" + name() + "' is not a UI object; create it with a UiRect (\"rect\" in a scene) or it is not drawn");
    if (renderMode != RenderMode::Overlay)
        Log::Warning("Canvas on '" + name() + "': render mode " + NamedEnumTraits<RenderMode>::NameOf(renderMode) +
                     " is drawn as Overlay");
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Requires<UiRect>();
}

float CanvasScale::ScaleFor(Vec2 screen) const {
    if (scaling == ScaleMode::FixedPixels) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Written as negated comparisons so that NaN is caught too. The divisions and logarithms below
    // need sizes above 0.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0) || !(screen.x > 0 && screen.y > 0)) return 1;
    const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        // With a 1280 x 720 reference and a 1920 x 720 screen, sx is 1.5 and sy is 1. Expand takes
        // 1, so the canvas grows to 1920 x 720 units; Shrink takes 1.5, so it drops to 1280 x 480.
        case ScreenFit::Expand: return std::min(sx, sy);
        case ScreenFit::Shrink: return std::max(sx, sy);
        case ScreenFit::BlendWidthHeight: break;
    }
    // Interpolating the logarithms keeps a half-way match fair: doubling the width and halving
    // the height at 0.5 gives a scale of 1, where a plain average would give 1.25.
    const float m = std::clamp(widthOrHeight, 0.0f, 1.0f);
    return std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
}

void CanvasScale::OnCreate() {
    // This only warns and leaves the fields alone. ScaleFor tests them again on each call, so
    // values changed later are covered as well.
    if (scaling == ScaleMode::ScaleWithScreen && !(referenceResolution.x > 0 && referenceResolution.y > 0))
        Log::Warning("CanvasScale on '" + name() + "': referenceResolution " + std::to_string(referenceResolution.x) + " x " +
                     std::to_string(referenceResolution.y) + " is not a size; the canvas is drawn unscaled until it is set above 0");
    if (scaling == ScaleMode::FixedPixels && !(scaleFactor > 0))
        Log::Warning("CanvasScale on '" + name() + "': scaleFactor must be above 0; 1 is used");
}

void CanvasScale::Reflect(TypeBuilder<CanvasScale>& t) {
    t.Field("scaling", &CanvasScale::scaling);
    t.Field("referenceResolution", &CanvasScale::referenceResolution);
    t.Field("screenMatchMode", &CanvasScale::screenMatchMode);
    t.Field("widthOrHeight", &CanvasScale::widthOrHeight);
    t.Field("scaleFactor", &CanvasScale::scaleFactor);
    t.Requires<Canvas>();
}

void PointerTarget::Reflect(TypeBuilder<PointerTarget>& t) { t.Requires<Canvas>(); }

void UiGroup::OnActivate() { UiSystem::Get().Track(this, true); }
void UiGroup::OnDeactivate() { UiSystem::Get().Track(this, false); }

void UiGroup::Reflect(TypeBuilder<UiGroup>& t) {
    t.Field("alpha", &UiGroup::alpha);
    t.Field("interactable", &UiGroup::interactable);
    t.Field("blocksPointer", &UiGroup::blocksPointer);
    t.Field("ignoreParentGroups", &UiGroup::ignoreParentGroups);
}

}  // namespace engine

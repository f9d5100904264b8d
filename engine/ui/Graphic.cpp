/*
 * Runs alpha cross-fades and multiplies them with color and tint into what is displayed.
 * CrossFadeAlpha only records the fade; the UI system then steps it through AdvanceCrossFade until
 * that returns false.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiRect* Graphic::uiRect() const { return object() ? object()->uiRect() : nullptr; }

Canvas* Graphic::canvas() const { return CanvasOf(object()); }

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    alpha = std::max(0.0f, alpha);
    // Written negated so that NaN also lands here; AdvanceCrossFade divides by the duration.
    if (!(duration > 0)) {
        fadeFactor_ = fadeTo_ = alpha;
        fading_ = false;
        return;
    }
    fadeFrom_ = fadeFactor_;
    fadeTo_ = alpha;
    fadeDuration_ = duration;
    fadeElapsed_ = 0;
    fadeRealtime_ = ignoreTimeScale;
    // A running fade is already registered, so a new target just restarts it from the current
    // factor.
    if (!fading_) {
        fading_ = true;
        UiSystem::Get().StartCrossFade(this);
    }
}

bool Graphic::AdvanceCrossFade(float scaledDt, float unscaledDt) {
    if (!fading_) return false;
    fadeElapsed_ += fadeRealtime_ ? unscaledDt : scaledDt;
    // Fading 1 to 0 over 2 seconds, 0.5 elapsed gives t 0.25 and factor 0.75.
    float t = std::min(1.0f, fadeElapsed_ / fadeDuration_);
    fadeFactor_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * t;
    if (t >= 1) fading_ = false;
    return fading_;
}

float Graphic::DisplayedAlpha() const { return std::clamp(color.a * tint_.a * fadeFactor_, 0.0f, 1.0f); }

Color Graphic::DisplayedColor() const { return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, DisplayedAlpha()}; }

void Graphic::OnActivate() { UiSystem::Get().Track(this, true); }
void Graphic::OnDeactivate() { UiSystem::Get().Track(this, false); }

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color);
    t.Field("receivesPointer", &Graphic::receivesPointer);
    t.Requires<UiRect>();
}

}  // namespace engine

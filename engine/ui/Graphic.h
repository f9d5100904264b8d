#pragma once
// Something a canvas draws: an image, a raw image or a text label. Pointers hit the topmost
// active, enabled graphic with receivesPointer under them (alpha does not matter: a transparent
// image still catches taps, which is how a full-screen fade blocks the UI beneath it).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/scene/Reflection.h"

namespace engine {

class Canvas;

enum class GraphicKind { Image, TextureImage, Text };

class Graphic : public Component {
public:
    Color color = Color::White();
    bool receivesPointer = true;

    virtual GraphicKind Kind() const = 0;
    UiRect* uiRect() const;
    // The root canvas this graphic is drawn on, or null when it is not under one.
    Canvas* canvas() const;

    // Fades the displayed alpha factor (applied on top of color.a; color itself is untouched)
    // from where it is now to `alpha` over `duration` seconds, in real time when
    // ignoreTimeScale, else in game time. A duration of 0 or less sets it at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    float CrossFadeFactor() const { return fadeFactor_; }
    bool IsCrossFading() const { return fading_; }
    // color.a x the Pressable tint's alpha x the cross-fade factor, clamped to 0..1.
    float DisplayedAlpha() const;
    // color x tint, with DisplayedAlpha as alpha: what a renderer draws (before canvas groups).
    Color DisplayedColor() const;

    // Set by a Pressable that targets this graphic (its pressed and disabled colours).
    void SetTint(Color c) { tint_ = c; }
    Color Tint() const { return tint_; }

    // The UI system advances running cross-fades; false once this one has finished.
    bool AdvanceCrossFade(float scaledDt, float unscaledDt);

    // A graphic takes its place in the layout while enabled (subclasses call these if they
    // override them).
    void OnActivate() override;
    void OnDeactivate() override;

    static void Reflect(TypeBuilder<Graphic>& t);

private:
    Color tint_ = Color::White();
    float fadeFactor_ = 1, fadeFrom_ = 1, fadeTo_ = 1;
    float fadeDuration_ = 0, fadeElapsed_ = 0;
    bool fadeRealtime_ = true;
    bool fading_ = false;
};

}  // namespace engine

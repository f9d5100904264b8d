/*
 * Darkens and clears the screen with a black image on a canvas built in code, and animates small
 * UI effects as routines that advance frame by frame or by timed waits. A fade cancels the
 * routines still running on its component, moves the image's alpha and then raises a class-wide
 * event. Fading in creates the image and fading out destroys it, so a fade out does something only
 * after a fade in. The fill and blink effects stand apart from the fade and work on the Image or
 * Text found on their own object.
 */
#include "game/frontend/Fade.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace game {

Ref<Fade> Fade::Do;
StaticEvent Fade::OnFadedIn;
StaticEvent Fade::OnFadedOut;
Ref<CentralizedRoutineHost> CentralizedRoutineHost::Instance;

// Handlers and the current fader are class-wide and outlive a scene's objects, so both events are
// emptied here along with the pointer.
void Fade::ResetStatics() {
    Do = nullptr;
    OnFadedIn.Clear();
    OnFadedOut.Clear();
}

void Fade::OnCreate() {
    // The first fader created keeps the role; a later one does not replace it while it is set.
    if (!Do) Do = this;
}

void Fade::OnFirstFrame() { EnsureCanvas(); }

// Called from the first frame and again from FadeIn, so a fade asked for before the first frame
// still finds its canvas. Once the canvas exists the call does nothing.
void Fade::EnsureCanvas() {
    if (canvas) return;
    SceneObject* go = SceneObject::Create("TempCanvas", true);
    auto* rt = go->uiRect();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeBeyondAnchors = {0, 0};
    Canvas* c = go->Add<Canvas>();
    c->sortingOrder = 1000;  // above every other canvas
    CanvasScale* s = go->Add<CanvasScale>();
    s->scaling = ScaleMode::ScaleWithScreen;
    // The reference is the screen size at creation, so one canvas unit starts out as one pixel and
    // FadeIn can size its image in screen pixels.
    s->referenceResolution = Vec2(float(Screen::Width()), float(Screen::Height()));
    go->Add<PointerTarget>();
    canvas = go;
    tempCanvas = c;
    tempScaler = s;
}

void Fade::FadeIn(float speed) {
    EnsureCanvas();
    // An older fade would go on writing the alpha of the image and raise its own event, so it is
    // stopped before the image is replaced.
    StopAllRoutines();
    if (FadingImg) Destroy(FadingImg.Get());
    SceneObject* go = SceneObject::Create("FadingImg", true);
    go->transform()->SetParent(canvas->transform(), false);
    auto* rt = go->uiRect();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    rt->sizeBeyondAnchors = Vec2(float(Screen::Width()), float(Screen::Height()));
    Image* img = go->Add<Image>();
    img->color = Color(0, 0, 0, 0);
    FadingImg = go;
    fImg = img;
    StartRoutine(In(speed));
}

// Timing counts frames: each frame moves the alpha by speed / 100.
Routine Fade::In(float speed) {
    // Speed must be above zero or the alpha never gets to 1. With speed 2 it rises by 0.02 a frame
    // and is full after 50 steps. If the image disappears on the way, the loop ends and the event
    // is still raised.
    int steps = 0;
    float start = fImg ? fImg->color.a : 0;
    while (fImg && fImg->color.a < 1) {
        ++steps;
        // From the step count, so fifty steps of 0.02 land on exactly 1.
        fImg->color.a = std::min(1.0f, float(double(start) + double(steps) * double(speed) * 0.01 + 1e-9));
        if (fImg->color.a >= 1) break;  // raised in the frame the alpha reaches 1
        co_await NextFrame();
    }
    if (OnFadedIn.HasSubscribers()) OnFadedIn.Raise();
}

void Fade::FadeOut(float speed) {
    StopAllRoutines();
    if (!fImg) return;  // nothing was faded in: there is nothing to fade back
    StartRoutine(Out(speed));
}

Routine Fade::Out(float speed) {
    int steps = 0;
    float start = fImg ? fImg->color.a : 0;
    // The fade counts as finished at 0.1, not at 0: from alpha 1 with speed 2 that takes 45 steps.
    // The faint rest goes when the image is destroyed below.
    while (fImg && fImg->color.a > 0.1f) {
        ++steps;
        fImg->color.a = std::max(0.0f, float(double(start) - double(steps) * double(speed) * 0.01 - 1e-9));
        if (fImg->color.a <= 0.1f) break;
        co_await NextFrame();
    }
    // Handlers run while the image still exists; it is destroyed only after they return.
    if (OnFadedOut.HasSubscribers()) OnFadedOut.Raise();
    if (FadingImg) Destroy(FadingImg.Get());
    FadingImg = nullptr;
    fImg = nullptr;
}

void Fade::Reflect(TypeBuilder<Fade>& t) {
    t.Method("FadeIn", &Fade::FadeIn);
    t.Method("FadeOut", &Fade::FadeOut);
}

// Runs on activation, so hiding and showing the object fills the image from empty again.
void ImageFillAmountAnimate::OnActivate() {
    myImg = Get<Image>();
    StartRoutine(Animate());
}

Routine ImageFillAmountAnimate::Animate() {
    if (!myImg) co_return;
    myImg->SetFillAmount(0);
    while (myImg && myImg->fillAmount() < 0.99f) {
        // The share of the remaining gap to close this frame. At speed 1 and a 0.02 s frame the
        // fill goes 0, 0.02, 0.0396, so it slows towards the end. The upper clamp keeps a long
        // frame from overshooting 1.
        float k = std::clamp(speed * Time::DeltaTime(), 0.0f, 1.0f);
        float f = myImg->fillAmount();
        myImg->SetFillAmount(f + (1 - f) * k);
        co_await NextFrame();
    }
}

void ImageFillAmountAnimate::Reflect(TypeBuilder<ImageFillAmountAnimate>& t) { t.Field("speed", &ImageFillAmountAnimate::speed); }

void VanishingEffect::OnFirstFrame() {
    // Only the component matching myType is looked up. A Play before this has run finds null and
    // its routine ends at once.
    if (myType == Type::Text) txt = Get<Text>();
    else img = Get<Image>();
}

void VanishingEffect::Play() {
    if (myType == Type::Text) StartRoutine(TextVanishing());
    else StartRoutine(ImageVanishing());
}

Routine VanishingEffect::ImageVanishing() {
    if (!img) co_return;
    Color c = img->color;
    // One blink takes 0.2 s down and 0.15 s up, so the default three last about 1.05 s. The image
    // is tested again after each wait because it may be destroyed meanwhile.
    for (int i = 0; i < numOfBlinks; ++i) {
        Log::Info("sdf");
        if (img) img->CrossFadeAlpha(0.5f * c.a, 0.2f, true);
        co_await WaitSeconds(0.2);
        if (img) img->CrossFadeAlpha(1.5f * c.a, 0.15f, true);
        co_await WaitSeconds(0.15);
    }
    if (img) img->color = c;
}

Routine VanishingEffect::TextVanishing() {
    if (!txt) co_return;
    Color c = txt->color;
    for (int i = 0; i < numOfBlinks; ++i) {
        if (txt) txt->CrossFadeAlpha(0.5f * c.a, 0.2f, true);
        co_await WaitSeconds(0.2);
        if (txt) txt->CrossFadeAlpha(1.5f * c.a, 0.15f, true);
        co_await WaitSeconds(0.15);
    }
    if (txt) txt->color = c;
}

void VanishingEffect::Reflect(TypeBuilder<VanishingEffect>& t) {
    t.Field("myType", &VanishingEffect::myType);
    t.Field("numOfBlinks", &VanishingEffect::numOfBlinks);
    t.Method("Play", &VanishingEffect::Play);
}

void CentralizedRoutineHost::OnCreate() {
    if (!Instance) Instance = this;
}

RoutineRef CentralizedRoutineHost::StartRoutineDelegate(RoutineMethod routineMethod) {
    // An empty function gives back an empty reference, and nothing is started.
    if (!routineMethod) return {};
    return StartRoutine(routineMethod());
}

}  // namespace game

#include "engine/ui/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiGeometry.h"

namespace engine {
namespace {
constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

float BounceOut(float t) {
    // Four arcs of falling height, the last one ending at rest on 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Ease(TweenMethod m, float t) {
    switch (m) {
        case TweenMethod::Linear: return t;
        case TweenMethod::EaseIn: return 1 - std::cos(t * kHalfPi);
        case TweenMethod::EaseOut: return std::sin(t * kHalfPi);
        case TweenMethod::EaseInOut: return 0.5f - 0.5f * std::cos(t * 2 * kHalfPi);
        case TweenMethod::BounceIn: return 1 - BounceOut(1 - t);
        case TweenMethod::BounceOut: return BounceOut(t);
    }
    return t;
}

void Tweener::Sample(float factor) {
    const float t = std::fmin(1.0f, std::fmax(0.0f, factor));
    // Exact ends, so a finished tween sits exactly on `from` or `to`.
    Apply(t <= 0 ? 0 : t >= 1 ? 1 : Ease(method, t));
    shown_ = true;
}

void Tweener::ResetToBeginning() {
    started_ = false;
    factor_ = direction_ > 0 ? 0 : 1;
    Sample(float(factor_));
}

void Tweener::Play(bool fwd) {
    direction_ = fwd ? 1 : -1;
    if (!enabled()) SetEnabled(true);
    Sample(float(factor_));
}

void Tweener::Toggle() { Play(factor_ > 0 ? direction_ < 0 : true); }

void Tweener::SetStartToCurrentValue() { ReadCurrent(true); }
void Tweener::SetEndToCurrentValue() { ReadCurrent(false); }

void Tweener::OnEnable() {
    started_ = false;
    shown_ = false;
}

void Tweener::Update() {
    double dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (dt == 0 && shown_ && duration > 0) return;  // paused: nothing to move
    if (!started_) {
        started_ = true;
        delayLeft_ = delay;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        dt = -delayLeft_;  // the part of this frame after the delay
        delayLeft_ = 0;
    }
    if (!(duration > 0)) {
        factor_ = direction_ > 0 ? 1.0 : 0.0;
    } else {
        factor_ += direction_ * dt / duration;
    }
    // A frame's worth of rounding must not leave a tween a hair short of its end.
    constexpr double kEps = 1e-6;
    switch (style) {
        case TweenStyle::Once:
            if (direction_ > 0 ? factor_ >= 1 - kEps : factor_ <= kEps) {
                factor_ = direction_ > 0 ? 1 : 0;
                Sample(float(factor_));
                SetEnabled(false);
                onFinished.Invoke();
                return;
            }
            break;
        case TweenStyle::Loop:
            if (factor_ >= 1 - kEps && direction_ > 0) factor_ = factor_ - std::floor(factor_ + kEps);
            else if (factor_ <= kEps && direction_ < 0) factor_ = 1 + (factor_ - std::ceil(factor_ - kEps));
            break;
        case TweenStyle::PingPong:
            // Reflect off each end as often as this step needs.
            while (factor_ > 1 || factor_ < 0) {
                if (factor_ > 1) factor_ = 2 - factor_;
                else factor_ = -factor_;
                direction_ = -direction_;
            }
            break;
    }
    Sample(float(factor_));
}

void Tweener::Reflect(TypeBuilder<Tweener>& t) {
    t.Field("duration", &Tweener::duration);
    t.Field("delay", &Tweener::delay);
    t.Field("style", &Tweener::style);
    t.Field("method", &Tweener::method);
    t.Field("ignoreTimeScale", &Tweener::ignoreTimeScale);
    t.Field("onFinished", &Tweener::onFinished);
    t.Method("ResetToBeginning", &Tweener::ResetToBeginning);
    t.Method("PlayForward", &Tweener::PlayForward);
    t.Method("PlayReverse", &Tweener::PlayReverse);
    t.Method("Play", &Tweener::Play);
    t.Method("Toggle", &Tweener::Toggle);
    t.Method("SetStartToCurrentValue", &Tweener::SetStartToCurrentValue);
    t.Method("SetEndToCurrentValue", &Tweener::SetEndToCurrentValue);
}

void Vec3Tween::Reflect(TypeBuilder<Vec3Tween>& t) {
    t.Field("from", &Vec3Tween::from);
    t.Field("to", &Vec3Tween::to);
}

void TweenPosition::Apply(float eased) {
    const Vec3 v = ValueAt(eased);
    if (RectTransform* rt = gameObject()->rectTransform()) {
        const Vec3 lp = rt->localPosition();
        if (lp.z != v.z) rt->SetLocalPosition(Vec3(lp.x, lp.y, v.z));
        SetAnchoredPosition(rt, Vec2(v));
    } else {
        transform()->SetLocalPosition(v);
    }
}

Vec3 TweenPosition::Current() const {
    if (const RectTransform* rt = gameObject()->rectTransform()) return Vec3(rt->anchoredPosition, rt->localPosition().z);
    return transform()->localPosition();
}

void TweenScale::Apply(float eased) { transform()->SetLocalScale(ValueAt(eased)); }
Vec3 TweenScale::Current() const { return transform()->localScale(); }

void TweenRotation::Apply(float eased) { transform()->SetLocalRotation(EulerDegrees(ValueAt(eased))); }
Vec3 TweenRotation::Current() const { return transform()->localEulerAngles(); }

void TweenAlpha::Apply(float eased) {
    const float a = from + (to - from) * eased;
    if (CanvasGroup* g = GetComponent<CanvasGroup>()) g->alpha = a;
    else if (Graphic* gr = GetComponent<Graphic>()) gr->color.a = a;
}

void TweenAlpha::ReadCurrent(bool intoFrom) {
    float a = 1;
    if (const CanvasGroup* g = GetComponent<CanvasGroup>()) a = g->alpha;
    else if (const Graphic* gr = GetComponent<Graphic>()) a = gr->color.a;
    (intoFrom ? from : to) = a;
}

void TweenAlpha::Reflect(TypeBuilder<TweenAlpha>& t) {
    t.Field("from", &TweenAlpha::from);
    t.Field("to", &TweenAlpha::to);
}

}  // namespace engine

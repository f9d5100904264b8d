/*
 * Runs a factor between 0 and 1 over time and turns it into a position, scale, rotation or alpha.
 * OnFrame advances factor_ by direction_, and Sample clamps and eases it before the subclass's
 * Apply writes the value to the object. Play and Rewind show their result at once instead of
 * waiting for a frame. factor_ outlives disabling, while started_ and shown_ are cleared by
 * OnActivate, so a tween enabled again waits its delay and goes on from where it stood.
 */
#include "engine/ui/Tween.h"

#include <cmath>
#include <numbers>

#include "engine/core/SceneObject.h"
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
    // n is d squared, so this arc reaches exactly 1 at t = 1 / d, where the next begins.
    if (t < 1 / d) return n * t * t;
    // Each later arc measures t from its own middle and adds its lowest height. At t = 2 / d, 0.5
    // / d is left, which gives 0.25 + 0.75 = 1, so the arcs join without a jump.
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Ease(Curve m, float t) {
    switch (m) {
        case Curve::Linear: return t;
        case Curve::EaseIn: return 1 - std::cos(t * kHalfPi);
        case Curve::EaseOut: return std::sin(t * kHalfPi);
        case Curve::EaseInOut: return 0.5f - 0.5f * std::cos(t * 2 * kHalfPi);
        // BounceOut played backwards and upside down: t = 0 gives 1 - BounceOut(1) = 0.
        case Curve::BounceIn: return 1 - BounceOut(1 - t);
        case Curve::BounceOut: return BounceOut(t);
    }
    return t;
}

void Tween::Sample(float factor) {
    const float t = std::fmin(1.0f, std::fmax(0.0f, factor));
    // Exact ends, so a finished tween sits exactly on `from` or `to`.
    Apply(t <= 0 ? 0 : t >= 1 ? 1 : Ease(curve, t));
    shown_ = true;
}

// Does not enable the tween: a disabled one shows its start and stays there until played.
void Tween::Rewind() {
    started_ = false;
    factor_ = direction_ > 0 ? 0 : 1;
    Sample(float(factor_));
}

void Tween::Play(bool fwd) {
    direction_ = fwd ? 1 : -1;
    // A running tween is not enabled again, so turning it round leaves started_ alone and does not
    // repeat the delay.
    if (!enabled()) SetEnabled(true);
    Sample(float(factor_));
}

// At factor 0 it goes forward whatever direction_ says, so toggling during the first delay does
// not reverse it.
void Tween::Toggle() { Play(factor_ > 0 ? direction_ < 0 : true); }

void Tween::SetStartToCurrentValue() { ReadCurrent(true); }
void Tween::SetEndToCurrentValue() { ReadCurrent(false); }

void Tween::OnActivate() {
    started_ = false;
    shown_ = false;
}

void Tween::OnFrame() {
    double dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // The first frame after enabling goes through even at dt 0, so the tween is shown while time
    // stands still. A zero duration needs no time to pass and goes on too.
    if (dt == 0 && shown_ && duration > 0) return;  // paused: nothing to move
    if (!started_) {
        started_ = true;
        delayLeft_ = delay;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // With 0.01 s of delay left and a frame of 0.016 s, the tween moves by 0.006 s.
        dt = -delayLeft_;  // the part of this frame after the delay
        delayLeft_ = 0;
    }
    // Written as a negation so that a NaN duration also jumps to the end instead of reaching the
    // division.
    if (!(duration > 0)) {
        factor_ = direction_ > 0 ? 1.0 : 0.0;
    } else {
        factor_ += direction_ * dt / duration;
    }
    // A frame's worth of rounding must not leave a tween a hair short of its end.
    constexpr double kEps = 1e-6;
    switch (loop) {
        case Loop::Once:
            if (direction_ > 0 ? factor_ >= 1 - kEps : factor_ <= kEps) {
                factor_ = direction_ > 0 ? 1 : 0;
                Sample(float(factor_));
                // Disabled before the event, and nothing is touched after it, so a handler may
                // call Play to start the tween again.
                SetEnabled(false);
                onFinished.Fire();
                return;
            }
            break;
        case Loop::Repeat:
            // Keeps the overshoot so the rhythm does not drift: forward, 1.25 becomes 0.25;
            // backward, -0.25 becomes 0.75.
            if (factor_ >= 1 - kEps && direction_ > 0) factor_ = factor_ - std::floor(factor_ + kEps);
            else if (factor_ <= kEps && direction_ < 0) factor_ = 1 + (factor_ - std::ceil(factor_ - kEps));
            break;
        case Loop::PingPong:
            // Reflect off each end as often as this step needs.
            while (factor_ > 1 || factor_ < 0) {
                // A long frame may need several turns: 2.4 becomes -0.4, then 0.4, with direction_
                // flipped twice.
                if (factor_ > 1) factor_ = 2 - factor_;
                else factor_ = -factor_;
                direction_ = -direction_;
            }
            break;
    }
    Sample(float(factor_));
}

void Tween::Reflect(TypeBuilder<Tween>& t) {
    t.Field("duration", &Tween::duration);
    t.Field("delay", &Tween::delay);
    t.Field("loop", &Tween::loop);
    t.Field("curve", &Tween::curve);
    t.Field("ignoreTimeScale", &Tween::ignoreTimeScale);
    t.Field("onFinished", &Tween::onFinished);
    t.Method("Rewind", &Tween::Rewind);
    t.Method("Forward", &Tween::Forward);
    t.Method("Backward", &Tween::Backward);
    t.Method("Play", &Tween::Play);
    t.Method("Toggle", &Tween::Toggle);
    t.Method("SetStartToCurrentValue", &Tween::SetStartToCurrentValue);
    t.Method("SetEndToCurrentValue", &Tween::SetEndToCurrentValue);
}

void Vec3Tween::Reflect(TypeBuilder<Vec3Tween>& t) {
    t.Field("from", &Vec3Tween::from);
    t.Field("to", &Vec3Tween::to);
}

void MoveTween::Apply(float eased) {
    const Vec3 v = ValueAt(eased);
    if (UiRect* rt = object()->uiRect()) {
        const Vec3 lp = rt->localPosition();
        // z is set first because lp holds the old x and y; written after SetAnchoredPosition, they
        // would undo the move.
        if (lp.z != v.z) rt->SetLocalPosition(Vec3(lp.x, lp.y, v.z));
        SetAnchoredPosition(rt, Vec2(v));
    } else {
        transform()->SetLocalPosition(v);
    }
}

Vec3 MoveTween::Current() const {
    if (const UiRect* rt = object()->uiRect()) return Vec3(rt->anchoredPosition, rt->localPosition().z);
    return transform()->localPosition();
}

void ScaleTween::Apply(float eased) { transform()->SetLocalScale(ValueAt(eased)); }
Vec3 ScaleTween::Current() const { return transform()->localScale(); }

// Angles are interpolated as plain numbers: from 350 to 10 passes through 180, not across 0.
void TurnTween::Apply(float eased) { transform()->SetLocalRotation(EulerDegrees(ValueAt(eased))); }
Vec3 TurnTween::Current() const { return transform()->localEulerAngles(); }

void FadeTween::Apply(float eased) {
    const float a = from + (to - from) * eased;
    if (UiGroup* g = Get<UiGroup>()) g->alpha = a;
    else if (Graphic* gr = Get<Graphic>()) gr->color.a = a;
}

// With neither a group nor a graphic, the value read is 1.
void FadeTween::ReadCurrent(bool intoFrom) {
    float a = 1;
    if (const UiGroup* g = Get<UiGroup>()) a = g->alpha;
    else if (const Graphic* gr = Get<Graphic>()) a = gr->color.a;
    (intoFrom ? from : to) = a;
}

void FadeTween::Reflect(TypeBuilder<FadeTween>& t) {
    t.Field("from", &FadeTween::from);
    t.Field("to", &FadeTween::to);
}

}  // namespace engine

#pragma once
// Tweens: a component that moves, scales, turns or fades its own object from `from` to `to`.
// Enabling it starts it from where its factor stands (after `delay`); disabling stops it.
// Once plays to its end, then disables itself and calls onFinished; Loop starts over;
// PingPong turns round at each end. With ignoreTimeScale (the default) it runs in real time,
// so it plays on while the game is paused.
//
// Position tweens move a UI object's anchoredPosition (z is the local z) and any other
// object's localPosition; rotation tweens interpolate Euler degrees.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Event.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EnumFieldTraits.h"

namespace engine {

enum class Loop { Once = 0, Repeat = 1, PingPong = 2 };
template <>
struct EnumNames<Loop> {
    static constexpr EnumName<Loop> kNames[] = {{"Once", Loop::Once}, {"Repeat", Loop::Repeat}, {"PingPong", Loop::PingPong}};
};
template <>
struct FieldTraits<Loop> : NamedEnumTraits<Loop> {};

enum class Curve { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
template <>
struct EnumNames<Curve> {
    static constexpr EnumName<Curve> kNames[] = {{"Linear", Curve::Linear},     {"EaseIn", Curve::EaseIn},
                                                       {"EaseOut", Curve::EaseOut},   {"EaseInOut", Curve::EaseInOut},
                                                       {"BounceIn", Curve::BounceIn}, {"BounceOut", Curve::BounceOut}};
};
template <>
struct FieldTraits<Curve> : NamedEnumTraits<Curve> {};

// The eased value of a factor in 0..1 (0 and 1 stay where they are).
float Ease(Curve curve, float t);

class Tween : public Component {
public:
    float duration = 1;
    float delay = 0;
    Loop loop = Loop::Once;
    Curve curve = Curve::Linear;
    bool ignoreTimeScale = true;
    EventList onFinished;

    // 0 at `from`, 1 at `to`.
    float progress() const { return float(factor_); }
    bool forward() const { return direction_ > 0; }

    // Back to the start of the current direction (from when forward, to when reversed), shown
    // at once; the delay applies again.
    void Rewind();
    void Forward() { Play(true); }
    void Backward() { Play(false); }
    // Sets the direction, enables the tween and shows where it stands.
    void Play(bool forward);
    // Turns round: back toward the start if it has left it, else forward.
    void Toggle();
    // Shows the tween at a factor without changing where it stands.
    void Sample(float factor);
    void SetStartToCurrentValue();
    void SetEndToCurrentValue();

    void OnActivate() override;
    void OnFrame() override;
    static void Reflect(TypeBuilder<Tween>& t);

protected:
    virtual void Apply(float eased) = 0;
    virtual void ReadCurrent(bool intoFrom) = 0;

private:
    double factor_ = 0;
    int direction_ = 1;
    double delayLeft_ = 0;
    bool started_ = false;
    bool shown_ = false;  // sampled since it was enabled
};

// Shared by the three vector tweens.
class Vec3Tween : public Tween {
public:
    Vec3 from{0, 0, 0};
    Vec3 to{0, 0, 0};
    Vec3 ValueAt(float eased) const { return from + (to - from) * eased; }
    static void Reflect(TypeBuilder<Vec3Tween>& t);

protected:
    void ReadCurrent(bool intoFrom) override { (intoFrom ? from : to) = Current(); }
    virtual Vec3 Current() const = 0;
};

class MoveTween : public Vec3Tween {
protected:
    void Apply(float eased) override;
    Vec3 Current() const override;
};

class ScaleTween : public Vec3Tween {
public:
    ScaleTween() { from = to = Vec3(1); }

protected:
    void Apply(float eased) override;
    Vec3 Current() const override;
};

class TurnTween : public Vec3Tween {
protected:
    void Apply(float eased) override;
    Vec3 Current() const override;
};

// Fades the object's UiGroup alpha when it has one, else its graphic's colour alpha.
class FadeTween : public Tween {
public:
    float from = 1, to = 1;
    static void Reflect(TypeBuilder<FadeTween>& t);

protected:
    void Apply(float eased) override;
    void ReadCurrent(bool intoFrom) override;
};

}  // namespace engine

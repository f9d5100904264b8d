#pragma once
// The animator component: an animation controller asset played on one object. The frame's
// animation phase evaluates every active animator; root motion then goes to the object's
// OnRootMotion if a component has one, or moves the transform when useRootMotion is set.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationRuntime.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Reflection.h"

namespace engine {

// A controller asset as the scene names it ("animators/child").
class AnimationControllerFile : public Asset {
public:
    std::shared_ptr<const AnimationGraph> asset;
};

class AnimationController : public Component {
public:
    std::shared_ptr<AnimationControllerFile> controller;
    bool useRootMotion = false;
    float speed = 1;

    void OnCreate() override;
    void OnEnabledStateChanged() override;

    void SetFloat(std::string_view n, float v);
    void SetFloat(std::string_view n, float v, float dampTime, float dt);
    void SetBool(std::string_view n, bool v);
    void SetInteger(std::string_view n, int v);
    void SetTrigger(std::string_view n);
    void ResetTrigger(std::string_view n);
    float GetFloat(std::string_view n) const;
    bool GetBool(std::string_view n) const;
    int GetInteger(std::string_view n) const;
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    AnimationStateInfo CurrentStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    void SetSpeed(float s);

    // Root motion of the last evaluation, in world space.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    AnimationRuntime* Runtime() { return runtime_.get(); }
    const AnimationRuntime* Runtime() const { return runtime_.get(); }

    void Evaluate(float dt);  // called by the animation phase
    static void Reflect(TypeBuilder<AnimationController>& t);

private:
    void EnsureRuntime();
    std::unique_ptr<AnimationRuntime> runtime_;
    Vec3 deltaPosition_{0};
    Quat deltaRotation_{1, 0, 0, 0};
};

// Walks the animators that are enabled and active, in the order they became so; the list is
// kept by the animators themselves so the frame never searches the scene for them.
class AnimationSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Animation; }
    static AnimationSystem& Get();
    static void Install();
    void Animation(float dt) override;
    void Reset() override { live_.clear(); }
    void Track(AnimationController* a);

private:
    std::vector<Ref<AnimationController>> live_;
};

void RegisterAnimTypes();

}  // namespace engine

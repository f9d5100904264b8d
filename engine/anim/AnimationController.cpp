/*
 * Connects a scene object to the AnimationRuntime that plays its controller asset. The runtime is
 * built late, by whichever comes first of creation, a change of the enabled state or a setter
 * call, once an asset is present. A running animator puts itself on the AnimationSystem list; the
 * animation phase then calls Evaluate on it, which advances the runtime, stores the root motion
 * deltas and passes them on. The loader registered at the end turns an asset name into a parsed
 * graph.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

// Can be called repeatedly: it returns at once when a runtime exists or no asset is loaded yet.
// Values set on the component before that point are copied into the new runtime here.
void AnimationController::EnsureRuntime() {
    if (runtime_ || !controller || !controller->asset) return;
    runtime_ = std::make_unique<AnimationRuntime>(controller->asset);
    runtime_->SetSpeed(speed);
    runtime_->SetApplyRootMotion(useRootMotion);
}

void AnimationController::OnCreate() { EnsureRuntime(); }

void AnimationController::OnEnabledStateChanged() {
    EnsureRuntime();
    // The runtime hears of both changes, on and off, but only a running animator is tracked;
    // AnimationSystem drops the stopped ones itself after its next pass.
    if (runtime_) runtime_->SetEnabled(IsRunning());
    if (IsRunning()) AnimationSystem::Get().Track(this);
}

// Lets a setter work before OnCreate has run. Without an asset there is still no runtime, and the
// call has no effect.
#define SD_ANIM_CALL(expr) \
    do {                   \
        EnsureRuntime();   \
        if (runtime_) expr; \
    } while (0)

void AnimationController::SetFloat(std::string_view n, float v) { SD_ANIM_CALL(runtime_->SetFloat(n, v)); }
void AnimationController::SetFloat(std::string_view n, float v, float damp, float dt) { SD_ANIM_CALL(runtime_->SetFloat(n, v, damp, dt)); }
void AnimationController::SetBool(std::string_view n, bool v) { SD_ANIM_CALL(runtime_->SetBool(n, v)); }
void AnimationController::SetInteger(std::string_view n, int v) { SD_ANIM_CALL(runtime_->SetInteger(n, v)); }
void AnimationController::SetTrigger(std::string_view n) { SD_ANIM_CALL(runtime_->SetTrigger(n)); }
void AnimationController::ResetTrigger(std::string_view n) { SD_ANIM_CALL(runtime_->ResetTrigger(n)); }
void AnimationController::Play(std::string_view s, int layer, float t) { SD_ANIM_CALL(runtime_->Play(s, layer, t)); }
void AnimationController::SetSpeed(float s) {
    // The field is stored first, so a runtime built by the next line, or by a much later call,
    // starts with this speed.
    speed = s;
    SD_ANIM_CALL(runtime_->SetSpeed(s));
}
#undef SD_ANIM_CALL

// The getters are const and do not build the runtime; until one exists they answer with zero
// values.
float AnimationController::GetFloat(std::string_view n) const { return runtime_ ? runtime_->GetFloat(n) : 0.0f; }
bool AnimationController::GetBool(std::string_view n) const { return runtime_ ? runtime_->GetBool(n) : false; }
int AnimationController::GetInteger(std::string_view n) const { return runtime_ ? runtime_->GetInteger(n) : 0; }
AnimationStateInfo AnimationController::CurrentStateInfo(int layer) const {
    return runtime_ ? runtime_->CurrentStateInfo(layer) : AnimationStateInfo{};
}
bool AnimationController::IsInTransition(int layer) const { return runtime_ && runtime_->IsInTransition(layer); }

void AnimationController::Evaluate(float dt) {
    if (!runtime_) return;
    // The field is public and may change between frames, so it is handed over before each advance.
    runtime_->SetApplyRootMotion(useRootMotion);
    runtime_->Advance(dt);
    Transform* t = transform();
    // Both deltas must be stored before the callbacks below, which read them through
    // deltaPosition() and deltaRotation(). The rotation passed in is the one from before this
    // frame's turn.
    deltaPosition_ = runtime_->DeltaPosition(t->rotation());
    deltaRotation_ = runtime_->DeltaRotation();
    // A component that takes the root motion gets it; otherwise the animator applies it.
    bool handled = false;
    // Each running component with the hook is called, and a single one is enough to keep the
    // transform from being moved here.
    for (auto& c : object()->components()) {
        if ((c->Hooks() & kHookRootMotion) && c->IsRunning()) {
            c->OnRootMotion();
            handled = true;
        }
    }
    if (!handled && useRootMotion) {
        t->SetPosition(t->position() + deltaPosition_);
        // The delta goes on the left because it is a world space rotation applied on top of the
        // current one.
        t->SetRotation(deltaRotation_ * t->rotation());
    }
}

void AnimationController::Reflect(TypeBuilder<AnimationController>& t) {
    t.Field("controller", &AnimationController::controller);
    t.Field("useRootMotion", &AnimationController::useRootMotion);
    t.Field("speed", &AnimationController::speed);
}

AnimationSystem& AnimationSystem::Get() {
    static AnimationSystem s;
    return s;
}

void AnimationSystem::Install() { World::Get().AddSystem(&Get()); }

// The search keeps an animator that is enabled again before the list is pruned from being listed,
// and so evaluated, twice.
void AnimationSystem::Track(AnimationController* a) {
    for (auto& r : live_)
        if (r.Get() == a) return;
    live_.push_back(a);
}

void AnimationSystem::Animation(float dt) {
    // Index loop: an evaluation (root motion callbacks) may enable further animators.
    for (size_t i = 0; i < live_.size(); ++i)
        if (AnimationController* a = live_[i].Get(); a && a->IsRunning()) a->Evaluate(dt);
    // Disabled ones leave the list and come back when enabled again; destroyed ones read empty.
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Ref<AnimationController>& r) { return !r || !r->IsRunning(); }),
                live_.end());
}

void RegisterAnimTypes() {
    Registry::Get().Register<AnimationController>("AnimationController");
    Assets::Get().RegisterLoader<AnimationControllerFile>("animation controller", [](const std::string& name, const std::string& root, std::string& error) -> std::shared_ptr<Asset> {
        // The name may contain folders: "animators/child" is read from root +
        // "/animators/child.json".
        std::string path = root + "/" + name + ".json";
        if (!std::filesystem::exists(path)) {
            error = "animation controller '" + name + "' not found (" + name + ".json in the assets folder)";
            return nullptr;
        }
        std::string e;
        auto asset = AnimationGraph::Load(path, &e);
        if (!asset) {
            error = e;
            return nullptr;
        }
        auto c = std::make_shared<AnimationControllerFile>();
        c->asset = asset;
        return c;
    });
}

}  // namespace engine

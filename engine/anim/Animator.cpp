/*
 * Connects game objects to the state-machine runtime: calls by parameter or state name are
 * forwarded to an AnimatorRuntime that is created on first need, and a world system evaluates the
 * enabled animators each frame. Enabling an animator puts it on the system's list; the system's
 * pass evaluates it and afterwards drops entries that are disabled or destroyed. Evaluating
 * updates the runtime, stores the root motion it reports, then either lets components handle that
 * motion or applies it to the transform.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

// Returns early once a runtime exists or while no loaded controller is assigned, so it can be
// called before each use. The speed field reaches the runtime here and in SetSpeed, while
// applyRootMotion is copied again on each Evaluate.
void Animator::EnsureRuntime() {
    if (runtime_ || !runtimeAnimatorController || !runtimeAnimatorController->asset) return;
    runtime_ = std::make_unique<AnimatorRuntime>(runtimeAnimatorController->asset);
    runtime_->SetSpeed(speed);
    runtime_->SetApplyRootMotion(applyRootMotion);
}

void Animator::Awake() { EnsureRuntime(); }

// The runtime has to exist before SetEnabled can reach it, hence the order. Disabling needs no
// untracking here, because the next Animation pass removes the entry.
void Animator::OnEnabledStateChanged() {
    EnsureRuntime();
    if (runtime_) runtime_->SetEnabled(isActiveAndEnabled());
    if (isActiveAndEnabled()) AnimationSystem::Get().Track(this);
}

// Each setter first tries to create the runtime, so a value set before Awake is kept if a
// controller is already assigned; without one the call does nothing. The do/while form makes the
// macro a single statement.
#define SD_ANIM_CALL(expr) \
    do {                   \
        EnsureRuntime();   \
        if (runtime_) expr; \
    } while (0)

void Animator::SetFloat(std::string_view n, float v) { SD_ANIM_CALL(runtime_->SetFloat(n, v)); }
void Animator::SetFloat(std::string_view n, float v, float damp, float dt) { SD_ANIM_CALL(runtime_->SetFloat(n, v, damp, dt)); }
void Animator::SetBool(std::string_view n, bool v) { SD_ANIM_CALL(runtime_->SetBool(n, v)); }
void Animator::SetInteger(std::string_view n, int v) { SD_ANIM_CALL(runtime_->SetInteger(n, v)); }
void Animator::SetTrigger(std::string_view n) { SD_ANIM_CALL(runtime_->SetTrigger(n)); }
void Animator::ResetTrigger(std::string_view n) { SD_ANIM_CALL(runtime_->ResetTrigger(n)); }
void Animator::Play(std::string_view s, int layer, float t) { SD_ANIM_CALL(runtime_->Play(s, layer, t)); }
void Animator::SetSpeed(float s) {
    // Stored before the call so that a runtime created now or later starts with this speed.
    speed = s;
    SD_ANIM_CALL(runtime_->SetSpeed(s));
}
#undef SD_ANIM_CALL

// The getters are const and do not create the runtime; until it exists they return zero, false or
// an empty state info.
float Animator::GetFloat(std::string_view n) const { return runtime_ ? runtime_->GetFloat(n) : 0.0f; }
bool Animator::GetBool(std::string_view n) const { return runtime_ ? runtime_->GetBool(n) : false; }
int Animator::GetInteger(std::string_view n) const { return runtime_ ? runtime_->GetInteger(n) : 0; }
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return runtime_ ? runtime_->CurrentStateInfo(layer) : AnimatorStateInfo{};
}
bool Animator::IsInTransition(int layer) const { return runtime_ && runtime_->IsInTransition(layer); }

void Animator::Evaluate(float dt) {
    if (!runtime_) return;
    runtime_->SetApplyRootMotion(applyRootMotion);
    runtime_->Update(dt);
    Transform* t = transform();
    // Taken before the transform is changed, since the displacement is defined for the rotation at
    // the start of the update. Both deltas are stored before the callbacks below run.
    deltaPosition_ = runtime_->DeltaPosition(t->rotation());
    deltaRotation_ = runtime_->DeltaRotation();
    // A component that takes the root motion gets it; otherwise the animator applies it.
    bool handled = false;
    for (auto& c : gameObject()->components()) {
        // Each enabled component with the hook is called, even when applyRootMotion is off. One
        // such component is enough to suppress the default movement, whether or not it moves
        // anything.
        if ((c->Hooks() & kHookAnimatorMove) && c->isActiveAndEnabled()) {
            c->OnAnimatorMove();
            handled = true;
        }
    }
    if (!handled && applyRootMotion) {
        t->SetPosition(t->position() + deltaPosition_);
        // The turn multiplies from the left, so it is applied after the existing rotation and
        // turns about the outer vertical axis, not the object's own tilted one.
        t->SetRotation(deltaRotation_ * t->rotation());
    }
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::runtimeAnimatorController);
    t.Field("applyRootMotion", &Animator::applyRootMotion);
    t.Field("speed", &Animator::speed);
}

AnimationSystem& AnimationSystem::Get() {
    static AnimationSystem s;
    return s;
}

void AnimationSystem::Install() { World::Get().AddSystem(&Get()); }

void AnimationSystem::Track(Animator* a) {
    // Enabling an animator that is still listed must not add it twice, or it would advance twice
    // per frame.
    for (auto& r : live_)
        if (r.Get() == a) return;
    live_.push_back(a);
}

void AnimationSystem::Animation(float dt) {
    // Index loop: an evaluation (root motion callbacks) may enable further animators.
    for (size_t i = 0; i < live_.size(); ++i)
        if (Animator* a = live_[i].Get(); a && a->isActiveAndEnabled()) a->Evaluate(dt);
    // Disabled ones leave the list and come back when enabled again; destroyed ones read empty.
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const Ref<Animator>& r) { return !r || !r->isActiveAndEnabled(); }),
                live_.end());
}

// The loader turns an asset name into a path: root "assets" and name "npc/walk" give
// "assets/npc/walk.json". Failure is reported by a null result with the reason in error.
void RegisterAnimTypes() {
    Registry::Get().Register<Animator>("Animator");
    Assets::Get().RegisterLoader<AnimatorController>("animator controller", [](const std::string& name, const std::string& root, std::string& error) -> std::shared_ptr<Asset> {
        std::string path = root + "/" + name + ".json";
        if (!std::filesystem::exists(path)) {
            error = "animator controller '" + name + "' not found (" + name + ".json in the assets folder)";
            return nullptr;
        }
        std::string e;
        auto asset = AnimatorControllerAsset::Load(path, &e);
        if (!asset) {
            error = e;
            return nullptr;
        }
        auto c = std::make_shared<AnimatorController>();
        c->asset = asset;
        return c;
    });
}

}  // namespace engine

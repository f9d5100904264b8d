#pragma once
// One animated object's controller state: parameter values, the playing state of each layer,
// crossfades and the root motion of the last update. Built from a shared, immutable
// AnimationGraph; knows nothing of game objects (the AnimationController component wraps it).
//
// Advance(dt), per layer, in this order:
//   - during a crossfade: source and destination both advance; when the crossfade time has
//     passed the destination becomes the current state. Nothing interrupts a crossfade.
//   - otherwise: the current state advances by dt x playback speed x state speed / length, then
//     the transitions are tried, "Any State" ones first, each list in file order; the first whose
//     conditions hold (and, with an exit time, whose exit point was passed by this update) is
//     taken and consumes its triggers. An exit time below 1 is passed once per cycle (0.75 at
//     0.75, 1.75, ...); one of 1 or more once. Time left over after the exit point goes into the
//     crossfade, so exit-time chains stay in step whatever the frame rate.
// Triggers stay set until a transition consumes them or ResetTrigger clears them.
//
// During a crossfade CurrentStateInfo is the source state and NextStateInfo the destination;
// IsName("Grounded") on the current info stays true until the crossfade completes.
// Normalized time is unwrapped: 1.5 is halfway through the second loop. One-shot states keep
// counting past 1 while they hold their last frame.
//
// Root motion comes from layer 0: the current state's rates (and the destination's, blended by
// crossfade progress) as they stand after the update, times playback and state speed, so a
// state played faster moves faster. Forward is local +Z; a positive turn goes toward +X.
//
// Enable/disable: a disabled runtime does not evaluate, does not advance and gives no root
// motion; its pose holds. Enabling it again restarts every layer at its entry state unless
// SetKeepStateWhenOff(true); parameter values survive either way, so values set while
// disabled apply from the first update after enabling.
//
// Caller errors (an unknown name or id, a type mismatch, a bad layer index, a negative speed or
// delta time) log one warning per name or case and have no effect. Setting parameters and
// Advance do not allocate once warm.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/AnimationHash.h"

namespace engine {

struct AnimationStateInfo {
    std::string_view name;       // empty when there is no such state (no layer, no crossfade)
    int32_t nameHash = 0;
    float normalizedTime = 0.0f; // unwrapped
    float length = 0.0f;         // clip length in seconds
    float speed = 0.0f;          // state speed x its speed parameter (playback speed excluded)
    bool loop = false;

    bool IsName(std::string_view stateName) const { return nameHash != 0 && name == stateName; }
};

struct AnimationTransitionInfo {
    bool active = false;
    float normalizedTime = 0.0f;  // crossfade progress, 0..1
    float duration = 0.0f;        // seconds
};

// What the renderer draws for one layer: up to two states (crossfade) of up to two blended
// poses each. Weights sum to 1; phase is 0..1 through the clip (wrapped when looping, held at 1
// when not).
struct AnimationPoseWeight {
    std::string_view pose;
    int32_t poseHash = 0;
    float weight = 0.0f;
    float phase = 0.0f;
};

struct AnimationPoseMix {
    std::array<AnimationPoseWeight, 4> poses{};
    int count = 0;
    float layerWeight = 0.0f;
};

class AnimationRuntime {
public:
    explicit AnimationRuntime(std::shared_ptr<const AnimationGraph> asset);

    static constexpr int32_t StringToHash(std::string_view name) { return AnimationHashOf(name); }

    // Parameters, by name or by StringToHash id.
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int32_t id, float value) { SetFloat(id, value, {}); }
    // Smooths toward value: after dampTime seconds about 63% of the gap is closed, whatever the
    // frame rate. dampTime <= 0 sets the value at once; deltaTime <= 0 leaves it unchanged.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
        SetFloatDamped(StringToHash(name), value, dampTime, deltaTime, name);
    }
    void SetFloat(int32_t id, float value, float dampTime, float deltaTime) {
        SetFloatDamped(id, value, dampTime, deltaTime, {});
    }
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int32_t id, bool value) { SetBool(id, value, {}); }
    void SetInteger(std::string_view name, int32_t value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int32_t id, int32_t value) { SetInteger(id, value, {}); }
    void SetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), true, name); }
    void SetTrigger(int32_t id) { SetTriggerValue(id, true, {}); }
    void ResetTrigger(std::string_view name) { SetTriggerValue(StringToHash(name), false, name); }
    void ResetTrigger(int32_t id) { SetTriggerValue(id, false, {}); }

    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
    float GetFloat(int32_t id) const { return GetFloat(id, {}); }
    // Also reads whether a trigger is set.
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }
    bool GetBool(int32_t id) const { return GetBool(id, {}); }
    int32_t GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
    int32_t GetInteger(int32_t id) const { return GetInteger(id, {}); }
    bool HasParameter(int32_t id) const { return asset_->FindParameter(id) >= 0; }

    // Evaluates transitions and advances every layer; dt in seconds of game time.
    void Advance(float dt);

    // Jumps to a state now (a running crossfade is dropped).
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f) {
        Play(StringToHash(stateName), layer, normalizedTime, stateName);
    }
    void Play(int32_t stateId, int layer = 0, float normalizedTime = 0.0f) { Play(stateId, layer, normalizedTime, {}); }
    // Crossfades from the current state to another over `duration` seconds.
    void CrossFade(std::string_view stateName, float duration, int layer = 0);
    // Parameters back to their defaults, every layer at its entry state, no root motion.
    void Rebind();

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool KeepStateWhenOff() const { return keepStateWhenOff_; }
    void SetKeepStateWhenOff(bool keep) { keepStateWhenOff_ = keep; }
    // Playback speed of the whole controller; 1 is normal, 0 pauses. Negative values are refused.
    float Speed() const { return speed_; }
    void SetSpeed(float speed);
    // Whether the owner should move its object by the root motion when nothing else handles it.
    // The deltas below are reported either way.
    bool ApplyRootMotion() const { return applyRootMotion_; }
    void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }

    int LayerCount() const { return asset_->LayerCount(); }
    float LayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimationStateInfo CurrentStateInfo(int layer) const;
    AnimationStateInfo NextStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    AnimationTransitionInfo TransitionInfo(int layer) const;
    AnimationPoseMix Poses(int layer) const;

    // Root motion of the last Advance: the world displacement for an object that had this
    // rotation at the start of the update, and the turn about the vertical axis.
    glm::vec3 DeltaPosition(const glm::quat& objectRotation) const;
    glm::quat DeltaRotation() const;

    const AnimationGraph& Asset() const { return *asset_; }

private:
    struct Value {
        float f = 0.0f;
        int32_t i = 0;  // int, or 0/1 for bool and trigger
    };
    struct LayerState {
        int current = 0;
        double currentTime = 0.0;
        int next = -1;
        double nextTime = 0.0;
        double elapsed = 0.0;  // crossfade seconds at playback speed
        float duration = 0.0f;
        float weight = 1.0f;
        // The last scan that took nothing: in this state, at this values_ version. Transitions
        // without exit time cannot fire until one of the two changes.
        int scannedState = -1;
        uint64_t scannedVersion = 0;
    };
    enum class Problem : uint32_t { UnknownParameter = 1, WrongType, UnknownState, BadLayer, BadDeltaTime, BadSpeed,
                                  BaseLayerWeight };

    using State = AnimationGraph::State;
    using Layer = AnimationGraph::Layer;

    void SetFloat(int32_t id, float value, std::string_view name);
    void SetFloatDamped(int32_t id, float value, float dampTime, float deltaTime, std::string_view name);
    void SetBool(int32_t id, bool value, std::string_view name);
    void SetInteger(int32_t id, int32_t value, std::string_view name);
    void SetTriggerValue(int32_t id, bool value, std::string_view name);
    float GetFloat(int32_t id, std::string_view name) const;
    bool GetBool(int32_t id, std::string_view name) const;
    int32_t GetInteger(int32_t id, std::string_view name) const;
    void Play(int32_t stateId, int layer, float normalizedTime, std::string_view name);

    // Index of the parameter if it exists and has one of the expected kinds, else -1 (warned).
    int Resolve(int32_t id, std::string_view name, AnimationParameterType want, AnimationParameterType alsoOk) const;
    bool CheckLayer(int layer) const;
    bool FirstTime(Problem problem, int32_t key) const;
    void WriteWarning(const std::string& line) const;

    void ResetLayers();
    // Parameter writes go through these: they count real changes for the transition scan.
    void WriteFloat(int p, float v);
    void WriteInt(int p, int32_t v);
    void UpdateLayer(int index, double scaledDt);
    bool ConditionsHold(const Layer& layer, const AnimationGraph::Transition& t) const;
    void StartTransition(LayerState& ls, const Layer& layer, int transition, double leftover);
    double StateSpeed(const State& s) const;
    static float CrossfadeWeight(const LayerState& ls);
    float ParameterOr1(int parameter) const;
    AnimationStateInfo MakeInfo(const State& s, double time) const;
    void AddPoses(AnimationPoseMix& mix, const State& s, double time, float weight) const;

    std::shared_ptr<const AnimationGraph> asset_;
    std::vector<Value> values_;
    uint64_t valuesVersion_ = 1;  // bumped whenever a parameter's value changes
    std::vector<LayerState> layers_;
    // Per layer, per state: whether any transition it may take (its own or any state's) waits
    // for an exit time, so that a scan with unchanged parameters still has something to check.
    std::vector<std::vector<uint8_t>> exitTimed_;
    bool enabled_ = true;
    bool keepStateWhenOff_ = false;
    bool applyRootMotion_ = false;
    float speed_ = 1.0f;
    float deltaDistance_ = 0.0f;  // along the local forward, metres
    float deltaYaw_ = 0.0f;       // radians
    mutable std::vector<uint64_t> warned_;  // (problem, key) pairs already reported
};

}  // namespace engine

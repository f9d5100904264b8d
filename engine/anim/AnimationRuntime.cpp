/*
 * Plays a shared, read-only animation graph. Setters write values_, and Advance moves the clip
 * time of each layer, starts or finishes crossfades and derives root motion from layer 0. The
 * getters, Poses and DeltaPosition read the state left behind, so a frame sets parameters, calls
 * Advance, then reads. Parameter ids go through Resolve and layer indices through CheckLayer,
 * which turn a bad one into a single warning and a neutral result. Clip times are normalized, 1.0
 * being one full clip, and keep counting up across loops. valuesVersion_ counts value changes and
 * lets UpdateLayer skip scans that would find nothing new.
 */
#include "engine/anim/AnimationRuntime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Transition = AnimationGraph::Transition;

// Warnings are rare; the list is sized so the first few never allocate mid-frame.
constexpr size_t kWarnReserve = 32;
// Float steps rarely sum to exactly a clip end or a crossfade length; without some slack a
// transition meant for this frame would slip to the next one.
constexpr double kTimeSlack = 1e-6;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Normalized time at which the exit point was passed in (prev, next], if it was.
bool ExitPassed(double prev, double next, double exitTime, double* point) {
    // A clip that stands still or runs backwards passes no exit point. The caller relies on this:
    // it divides by the state speed after a true result.
    if (!(next > prev)) return false;
    double p = exitTime;
    // Below 1 the exit point recurs in each loop, so take the first one after prev: with prev 2.7
    // and exitTime 0.9, floor(1.8) + 1 = 2 gives 2.9. From 1 up it is a single absolute time,
    // passed once.
    if (exitTime < 1.0) p = std::max(0.0, std::floor(prev - exitTime) + 1.0) + exitTime;
    // The slack can accept a point just beyond next; the min below then keeps the caller's
    // leftover time from going negative.
    if (p > prev && p <= next + kTimeSlack) {
        *point = std::min(p, next);
        return true;
    }
    return false;
}

// A crossfade without length counts as complete, which also avoids dividing by zero.
float CrossfadeWeightOf(double elapsed, float duration) {
    return duration > 0.0f ? static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0)) : 1.0f;
}

// Looping time keeps its fraction, and floor makes that work below zero too: -0.25 gives 0.75.
// Other clips hold their first or last frame.
float Phase(double time, bool loop) {
    if (loop) return static_cast<float>(time - std::floor(time));
    return static_cast<float>(std::clamp(time, 0.0, 1.0));
}

}  // namespace

// Sizes the per-parameter and per-layer arrays once; the asset is const and shared, so the indices
// stay valid for the life of the runtime. A null asset is replaced by the empty graph, so the
// other methods never test asset_.
AnimationRuntime::AnimationRuntime(std::shared_ptr<const AnimationGraph> asset) : asset_(std::move(asset)) {
    warned_.reserve(kWarnReserve);
    if (!asset_) {
        Log::Error("AnimationRuntime: no controller asset given; load one with AnimationGraph::Load and check "
                   "its result before building the runtime");
        asset_ = AnimationGraph::Empty();
    }
    values_.resize(asset_->Parameters().size());
    layers_.resize(static_cast<size_t>(asset_->LayerCount()));
    exitTimed_.resize(layers_.size());
    for (int l = 0; l < asset_->LayerCount(); ++l) {
        const Layer& layer = asset_->GetLayer(l);
        // Marks the states that an exit time can take the layer out of. An any-state transition
        // with an exit time marks all states of the layer; otherwise each state's own range, from
        // stateTransitionBegin[st] up to the next entry, decides.
        bool anyExit = false;
        for (uint32_t ti : layer.anyStateTransitions) anyExit = anyExit || layer.transitions[ti].hasExitTime;
        auto& flags = exitTimed_[static_cast<size_t>(l)];
        flags.assign(layer.states.size(), anyExit ? 1 : 0);
        for (size_t st = 0; st < layer.states.size(); ++st)
            for (uint32_t k = layer.stateTransitionBegin[st]; k < layer.stateTransitionBegin[st + 1]; ++k)
                if (layer.transitions[layer.stateTransitions[k]].hasExitTime) flags[st] = 1;
    }
    // Has to come last: it fills values_ and layers_, which must have their final size by now.
    Rebind();
}

// Checked before the line is built, so a repeated mistake costs a lookup and no allocation.
bool AnimationRuntime::FirstTime(Problem problem, int32_t key) const {
    // The problem sits in the upper 32 bits and the key in the lower. Without the cast to uint32_t
    // a negative key would sign-extend and overwrite the problem.
    const uint64_t tag = (static_cast<uint64_t>(problem) << 32) | static_cast<uint32_t>(key);
    if (std::find(warned_.begin(), warned_.end(), tag) != warned_.end()) return false;
    warned_.push_back(tag);
    return true;
}

void AnimationRuntime::WriteWarning(const std::string& line) const {
    Log::Warning("AnimationController " + Quote(asset_->Name()) + ": " + line);
}

// Returns the index into values_, or -1 for an unknown id or a wrong type, which callers must
// test. alsoOk admits a second type, as GetBool does for triggers; the others pass the same type
// twice. Each id is reported once per kind of problem, and later calls fail silently.
int AnimationRuntime::Resolve(int32_t id, std::string_view name, AnimationParameterType want,
                             AnimationParameterType alsoOk) const {
    const int index = asset_->FindParameter(id);
    if (index < 0) {
        if (!FirstTime(Problem::UnknownParameter, id)) return -1;
        if (!name.empty())
            WriteWarning("parameter " + Quote(name) +
                         " does not exist; add it to the controller's \"parameters\" or fix the name");
        else
            WriteWarning("no parameter has id " + std::to_string(id) +
                         "; make ids with StringToHash of a declared parameter name");
        return -1;
    }
    const AnimationGraph::Parameter& p = asset_->Parameters()[static_cast<size_t>(index)];
    if (p.type != want && p.type != alsoOk) {
        // Indexed by the parameter's type, so the order must match the values of
        // AnimationParameterType.
        static constexpr const char* kSetter[] = {"SetFloat", "SetInteger", "SetBool", "SetTrigger"};
        if (FirstTime(Problem::WrongType, id))
            WriteWarning("parameter " + Quote(p.name) + " is a " + AnimationParameterTypeName(p.type) + ", not a " +
                         AnimationParameterTypeName(want) + "; use " + kSetter[static_cast<int>(p.type)] +
                         " or the matching getter");
        return -1;
    }
    return index;
}

bool AnimationRuntime::CheckLayer(int layer) const {
    if (layer >= 0 && layer < LayerCount()) return true;
    if (FirstTime(Problem::BadLayer, layer))
        WriteWarning("layer " + std::to_string(layer) + " does not exist" +
                     (LayerCount() == 0 ? std::string("; the controller has no layers")
                                        : " (the controller has " + std::to_string(LayerCount()) + "); use 0 to " +
                                              std::to_string(LayerCount() - 1)));
    return false;
}

void AnimationRuntime::SetFloat(int32_t id, float value, std::string_view name) {
    const int p = Resolve(id, name, AnimationParameterType::Float, AnimationParameterType::Float);
    if (p >= 0) WriteFloat(p, value);
}

// An unchanged value leaves valuesVersion_ alone, so setting the same speed each frame does not
// force UpdateLayer into a full transition scan. Code that writes values_ directly must bump the
// version itself.
void AnimationRuntime::WriteFloat(int p, float v) {
    float& f = values_[static_cast<size_t>(p)].f;
    if (f == v) return;
    f = v;
    ++valuesVersion_;
}

void AnimationRuntime::WriteInt(int p, int32_t v) {
    int32_t& i = values_[static_cast<size_t>(p)].i;
    if (i == v) return;
    i = v;
    ++valuesVersion_;
}

// Moves the value part of the way to the target on each call. With value 10, a stored 0 and
// dampTime equal to deltaTime, one call gives 10 * (1 - 1/e), about 6.3.
void AnimationRuntime::SetFloatDamped(int32_t id, float value, float dampTime, float deltaTime, std::string_view name) {
    const int p = Resolve(id, name, AnimationParameterType::Float, AnimationParameterType::Float);
    if (p < 0) return;
    const float v = values_[static_cast<size_t>(p)].f;
    // Zero, negative or NaN damping means no smoothing, so the target is written at once. With
    // damping on, a deltaTime of 0 or less leaves the value as it is.
    if (!(dampTime > 0.0f)) {
        WriteFloat(p, value);
    } else if (deltaTime > 0.0f) {
        // Exponential approach: the same curve at any frame rate, and it never overshoots.
        WriteFloat(p, v + (value - v) * (1.0f - std::exp(-deltaTime / dampTime)));
    }
}

void AnimationRuntime::SetBool(int32_t id, bool value, std::string_view name) {
    const int p = Resolve(id, name, AnimationParameterType::Bool, AnimationParameterType::Bool);
    if (p >= 0) WriteInt(p, value ? 1 : 0);
}

void AnimationRuntime::SetInteger(int32_t id, int32_t value, std::string_view name) {
    const int p = Resolve(id, name, AnimationParameterType::Int, AnimationParameterType::Int);
    if (p >= 0) WriteInt(p, value);
}

// A trigger is stored as 0 or 1 like a bool; the difference is that StartTransition clears it once
// a transition has used it.
void AnimationRuntime::SetTriggerValue(int32_t id, bool value, std::string_view name) {
    const int p = Resolve(id, name, AnimationParameterType::Trigger, AnimationParameterType::Trigger);
    if (p >= 0) WriteInt(p, value ? 1 : 0);
}

float AnimationRuntime::GetFloat(int32_t id, std::string_view name) const {
    const int p = Resolve(id, name, AnimationParameterType::Float, AnimationParameterType::Float);
    return p >= 0 ? values_[static_cast<size_t>(p)].f : 0.0f;
}

// Accepts triggers as well, so a caller can see whether one is still waiting to be used.
bool AnimationRuntime::GetBool(int32_t id, std::string_view name) const {
    const int p = Resolve(id, name, AnimationParameterType::Bool, AnimationParameterType::Trigger);
    return p >= 0 && values_[static_cast<size_t>(p)].i != 0;
}

int32_t AnimationRuntime::GetInteger(int32_t id, std::string_view name) const {
    const int p = Resolve(id, name, AnimationParameterType::Int, AnimationParameterType::Int);
    return p >= 0 ? values_[static_cast<size_t>(p)].i : 0;
}

// Puts each layer back at the start of its entry state and drops any crossfade. Parameters and
// layer weights are kept. The scan memory may stay too, since it depends only on the state and the
// parameter version.
void AnimationRuntime::ResetLayers() {
    for (int i = 0; i < LayerCount(); ++i) {
        LayerState& ls = layers_[static_cast<size_t>(i)];
        ls.current = asset_->GetLayer(i).entry;
        ls.currentTime = 0.0;
        ls.next = -1;
        ls.nextTime = 0.0;
        ls.elapsed = 0.0;
        ls.duration = 0.0f;
    }
    deltaDistance_ = deltaYaw_ = 0.0f;
}

// Restores parameters and layer weights to the asset's defaults, then restarts the layers.
void AnimationRuntime::Rebind() {
    const auto& params = asset_->Parameters();
    for (size_t i = 0; i < params.size(); ++i) values_[i] = Value{params[i].defaultFloat, params[i].defaultInt};
    // The loop above bypasses WriteFloat and WriteInt, so the version is raised here; otherwise an
    // old fruitless scan could still count as current.
    ++valuesVersion_;
    for (int i = 0; i < LayerCount(); ++i) layers_[static_cast<size_t>(i)].weight = asset_->GetLayer(i).weight;
    ResetLayers();
}

float AnimationRuntime::CrossfadeWeight(const LayerState& ls) {
    return CrossfadeWeightOf(ls.elapsed, ls.duration);
}

void AnimationRuntime::SetEnabled(bool enabled) {
    // Only a real change from off to on restarts the layers; enabling twice does not disturb
    // playback.
    if (enabled && !enabled_ && !keepStateWhenOff_) ResetLayers();
    // Clears the last step, so an object that keeps reading root motion stops moving while the
    // animation is off.
    if (!enabled) deltaDistance_ = deltaYaw_ = 0.0f;
    enabled_ = enabled;
}

void AnimationRuntime::SetSpeed(float speed) {
    // Written as a negated comparison so that NaN is caught along with negative numbers.
    if (!(speed >= 0.0f) || !std::isfinite(speed)) {
        if (FirstTime(Problem::BadSpeed, 0))
            WriteWarning("playback speed " + std::to_string(speed) + " is not supported; use 0 or more (0 pauses); using 0");
        speed = 0.0f;
    }
    speed_ = speed;
}

// A negative index means the asset names no parameter, and the factor becomes a neutral 1.
float AnimationRuntime::ParameterOr1(int parameter) const {
    return parameter < 0 ? 1.0f : values_[static_cast<size_t>(parameter)].f;
}

// Leaves out the playback speed speed_; Advance applies that separately, and including it here
// would count it twice.
double AnimationRuntime::StateSpeed(const State& s) const {
    return static_cast<double>(s.speed) * ParameterOr1(s.speedParameter);
}

// All conditions must hold; a transition without conditions passes at once.
bool AnimationRuntime::ConditionsHold(const Layer& layer, const Transition& t) const {
    for (uint32_t c = 0; c < t.conditionCount; ++c) {
        const AnimationGraph::Condition& cond = layer.conditions[t.firstCondition + c];
        const Value& v = values_[static_cast<size_t>(cond.parameter)];
        const bool isFloat = asset_->Parameters()[static_cast<size_t>(cond.parameter)].type == AnimationParameterType::Float;
        bool holds = false;
        switch (cond.mode) {
            // Greater and Less pick the float or integer field by the parameter's type. The
            // remaining modes read the integer field, where bools and triggers live as 0 or 1.
            case AnimationConditionMode::Greater: holds = isFloat ? v.f > cond.threshold : v.i > cond.intThreshold; break;
            case AnimationConditionMode::Less: holds = isFloat ? v.f < cond.threshold : v.i < cond.intThreshold; break;
            case AnimationConditionMode::Equals: holds = v.i == cond.intThreshold; break;
            case AnimationConditionMode::NotEqual: holds = v.i != cond.intThreshold; break;
            case AnimationConditionMode::If: holds = v.i != 0; break;
            case AnimationConditionMode::IfNot: holds = v.i == 0; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Begins a transition that started leftover seconds before the end of this update, so its timing
// does not depend on the frame rate. The caller has already checked the conditions.
void AnimationRuntime::StartTransition(LayerState& ls, const Layer& layer, int transition, double leftover) {
    const Transition& t = layer.transitions[static_cast<size_t>(transition)];
    for (uint32_t c = 0; c < t.conditionCount; ++c) {
        const int p = layer.conditions[t.firstCondition + c].parameter;
        // Only triggers this transition tests are used up; others stay set for later. Layers
        // update in order, so a higher layer waiting on the same trigger no longer sees it.
        if (asset_->Parameters()[static_cast<size_t>(p)].type == AnimationParameterType::Trigger) WriteInt(p, 0);
    }
    const State& to = layer.states[static_cast<size_t>(t.to)];
    // Leftover seconds become normalized time: 0.1 s at speed 1 in a 2 s clip adds 0.05 to the
    // offset.
    const double toTime = t.offset + leftover * StateSpeed(to) / to.length;
    // The whole crossfade fits into the leftover time, so the target becomes current directly. A
    // duration of 0 always ends here.
    if (leftover + kTimeSlack >= t.duration) {
        ls.current = t.to;
        ls.currentTime = toTime;
        ls.next = -1;
        return;
    }
    ls.next = t.to;
    ls.nextTime = toTime;
    ls.elapsed = leftover;
    ls.duration = t.duration;
}

// Advances one layer by dt seconds, already scaled by the playback speed, and takes at most one
// transition. The clip time moves first because exit times are tested against the span just
// covered.
void AnimationRuntime::UpdateLayer(int index, double dt) {
    const Layer& layer = asset_->GetLayer(index);
    LayerState& ls = layers_[static_cast<size_t>(index)];
    const State& cur = layer.states[static_cast<size_t>(ls.current)];
    const double prev = ls.currentTime;
    ls.currentTime += dt * StateSpeed(cur) / cur.length;

    if (ls.next >= 0) {
        const State& next = layer.states[static_cast<size_t>(ls.next)];
        ls.nextTime += dt * StateSpeed(next) / next.length;
        ls.elapsed += dt;
        // The incoming state has been running since the crossfade began, so its time carries over
        // instead of restarting.
        if (ls.elapsed + kTimeSlack >= ls.duration) {
            ls.current = ls.next;
            ls.currentTime = ls.nextTime;
            ls.next = -1;
        }
        // No transition is looked for while a crossfade runs, nor in the update that ends it.
        return;
    }

    // With the state and the parameters as at the last fruitless scan, only exit times can fire.
    const bool known = ls.scannedState == ls.current && ls.scannedVersion == valuesVersion_;
    if (known && !exitTimed_[static_cast<size_t>(index)][static_cast<size_t>(ls.current)]) return;
    auto tryTake = [&](uint32_t ti) {
        const Transition& t = layer.transitions[ti];
        // Without this check, an any-state transition whose conditions stay true would restart its
        // own target again and again.
        if (t.from == AnimationGraph::AnyState && t.to == ls.current && !t.canTransitionToSelf) return false;
        // Without an exit time the transition counts as begun at the start of this step, so the
        // target receives all of dt.
        double leftover = dt;
        if (t.hasExitTime) {
            double point = 0.0;
            if (!ExitPassed(prev, ls.currentTime, t.exitTime, &point)) return false;
            const double speed = StateSpeed(cur);
            // Turns the overshoot past the exit point back into seconds. In a 2 s clip at speed 1,
            // moving from 0.85 to 0.95 past exit time 0.9 leaves 0.05 * 2 = 0.1 s.
            leftover = (ls.currentTime - point) * cur.length / speed;
        }
        // Tested at the moment the exit point is passed. If the conditions fail then, an exit time
        // below 1 gets another chance in the next loop, while one of 1 or more has gone by.
        if (!ConditionsHold(layer, t)) return false;
        StartTransition(ls, layer, static_cast<int>(ti), leftover);
        return true;
    };
    const uint32_t begin = layer.stateTransitionBegin[static_cast<size_t>(ls.current)];
    const uint32_t end = layer.stateTransitionBegin[static_cast<size_t>(ls.current) + 1];
    if (known) {
        // The same order as a full scan, over the transitions an exit time can still fire.
        for (uint32_t ti : layer.anyStateTransitions)
            if (layer.transitions[ti].hasExitTime && tryTake(ti)) return;
        for (uint32_t k = begin; k < end; ++k)
            if (layer.transitions[layer.stateTransitions[k]].hasExitTime && tryTake(layer.stateTransitions[k])) return;
        return;
    }
    // Any-state transitions come before the state's own, and the first one that can fire wins, so
    // list order is priority.
    for (uint32_t ti : layer.anyStateTransitions)
        if (tryTake(ti)) return;
    for (uint32_t k = begin; k < end; ++k)
        if (tryTake(layer.stateTransitions[k])) return;
    // Reached only when nothing fired, and a failed scan writes no parameters, so the version
    // stored is the one the scan saw.
    ls.scannedState = ls.current;
    ls.scannedVersion = valuesVersion_;
}

// Runs the layers even when dt is 0, so a transition without an exit time can still start while
// time stands still.
void AnimationRuntime::Advance(float dt) {
    // Cleared before the early returns, so a frame without an update cannot repeat the previous
    // frame's movement.
    deltaDistance_ = deltaYaw_ = 0.0f;
    if (!enabled_) return;
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        if (FirstTime(Problem::BadDeltaTime, 0))
            WriteWarning("Advance needs the frame's delta time in seconds (0 or more); got " + std::to_string(dt) +
                         ", treated as 0");
        dt = 0.0f;
    }
    const double scaled = static_cast<double>(dt) * speed_;
    for (int i = 0; i < LayerCount(); ++i) UpdateLayer(i, scaled);
    if (LayerCount() == 0) return;

    // Root motion rates of layer 0 as they stand after the update, blended across a crossfade.
    const Layer& base = asset_->GetLayer(0);
    const LayerState& ls = layers_[0];
    auto rates = [&](int state, float* forward, float* turn) {
        const State& s = base.states[static_cast<size_t>(state)];
        // The playback speed goes in here because the rates are later multiplied by the unscaled
        // dt.
        const float speed = static_cast<float>(StateSpeed(s)) * speed_;
        *forward = s.forwardSpeed * ParameterOr1(s.forwardParameter) * speed;
        *turn = s.turnSpeed * ParameterOr1(s.turnParameter) * speed;
    };
    float forward = 0.0f, turn = 0.0f;
    rates(ls.current, &forward, &turn);
    if (ls.next >= 0) {
        float f2 = 0.0f, t2 = 0.0f;
        rates(ls.next, &f2, &t2);
        // A linear blend: 2 and 4 units per second at weight 0.25 give 2.5.
        const float w = CrossfadeWeight(ls);
        forward += (f2 - forward) * w;
        turn += (t2 - turn) * w;
    }
    deltaDistance_ = forward * dt;
    // Turn rates are in degrees per second, while the stored yaw is in radians.
    deltaYaw_ = glm::radians(turn) * dt;
}

// Pass the rotation the object had before DeltaRotation is applied, since the arc starts along its
// local +Z. A distance of 1 with a quarter turn gives radius 0.637 and a local step of (0.637, 0,
// 0.637).
glm::vec3 AnimationRuntime::DeltaPosition(const glm::quat& objectRotation) const {
    // Moving and turning at constant rates traces an arc; use it so big steps stay exact.
    glm::vec3 local(0.0f, 0.0f, deltaDistance_);
    // Almost no turn would mean dividing by nearly zero, so the straight step is kept. For a
    // negative yaw the radius is negative as well, which bends the arc to -X but still moves
    // forward.
    if (std::fabs(deltaYaw_) > 1e-6f) {
        const float radius = deltaDistance_ / deltaYaw_;
        local = glm::vec3(radius * (1.0f - std::cos(deltaYaw_)), 0.0f, radius * std::sin(deltaYaw_));
    }
    return objectRotation * local;
}

glm::quat AnimationRuntime::DeltaRotation() const {
    return glm::angleAxis(deltaYaw_, glm::vec3(0.0f, 1.0f, 0.0f));
}

// Jumps to the state at once and drops a running crossfade. No conditions are tested and no
// triggers are used up.
void AnimationRuntime::Play(int32_t stateId, int layer, float normalizedTime, std::string_view name) {
    if (!CheckLayer(layer)) return;
    const int state = asset_->GetLayer(layer).FindState(stateId);
    if (state < 0) {
        if (FirstTime(Problem::UnknownState, stateId))
            WriteWarning("layer " + std::to_string(layer) + " has no state " +
                         (name.empty() ? "with id " + std::to_string(stateId) : Quote(name)) +
                         "; check the state names in the controller");
        return;
    }
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    ls.current = state;
    // NaN or infinity would stay in the clip time for every later update, so it becomes 0.
    ls.currentTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    // The old elapsed and duration may stay, as they are read only while next is 0 or more.
    ls.next = -1;
}

// Starts a crossfade without a transition from the asset. The current state stays the source and
// keeps playing, and later calls to Advance complete the change.
void AnimationRuntime::CrossFade(std::string_view stateName, float duration, int layer) {
    if (!CheckLayer(layer)) return;
    const int state = asset_->GetLayer(layer).FindState(StringToHash(stateName));
    if (state < 0) {
        if (FirstTime(Problem::UnknownState, StringToHash(stateName)))
            WriteWarning("layer " + std::to_string(layer) + " has no state " + Quote(stateName) +
                         "; check the state names in the controller");
        return;
    }
    LayerState& ls = layers_[static_cast<size_t>(layer)];
    // Zero, negative or NaN durations switch immediately.
    if (!(duration > 0.0f)) {
        ls.current = state;
        ls.currentTime = 0.0;
        ls.next = -1;
        return;
    }
    ls.next = state;
    ls.nextTime = 0.0;
    ls.elapsed = 0.0;
    ls.duration = duration;
}

float AnimationRuntime::LayerWeight(int layer) const {
    return CheckLayer(layer) ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void AnimationRuntime::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer)) return;
    // The base layer is what everything else is layered over; it always counts fully.
    if (layer == 0) {
        if (FirstTime(Problem::BaseLayerWeight, 0))
            WriteWarning("the base layer always has weight 1; set the weight of layer 1 or above");
        return;
    }
    layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// The time is passed on unwrapped, so 2.25 means a quarter into the third pass. The speed covers
// the state and its parameter, not the playback speed.
AnimationStateInfo AnimationRuntime::MakeInfo(const State& s, double time) const {
    AnimationStateInfo info;
    info.name = s.name;
    info.nameHash = s.hash;
    info.normalizedTime = static_cast<float>(time);
    info.length = s.length;
    info.speed = static_cast<float>(StateSpeed(s));
    info.loop = s.loop;
    return info;
}

// During a crossfade this is still the state being left; the incoming one is reported by
// NextStateInfo until the crossfade ends.
AnimationStateInfo AnimationRuntime::CurrentStateInfo(int layer) const {
    if (!CheckLayer(layer)) return {};
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    return MakeInfo(asset_->GetLayer(layer).states[static_cast<size_t>(ls.current)], ls.currentTime);
}

AnimationStateInfo AnimationRuntime::NextStateInfo(int layer) const {
    if (!CheckLayer(layer)) return {};
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    if (ls.next < 0) return {};
    return MakeInfo(asset_->GetLayer(layer).states[static_cast<size_t>(ls.next)], ls.nextTime);
}

bool AnimationRuntime::IsInTransition(int layer) const {
    return CheckLayer(layer) && layers_[static_cast<size_t>(layer)].next >= 0;
}

AnimationTransitionInfo AnimationRuntime::TransitionInfo(int layer) const {
    AnimationTransitionInfo info;
    if (!CheckLayer(layer)) return info;
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    if (ls.next < 0) return info;
    info.active = true;
    info.duration = ls.duration;
    info.normalizedTime = CrossfadeWeight(ls);
    return info;
}

// Adds one or two poses for a state, their weights summing to the given weight. A blended state
// needs its points sorted by rising position. Both poses share one phase, which keeps clips of
// different length in step.
void AnimationRuntime::AddPoses(AnimationPoseMix& mix, const State& s, double time, float weight) const {
    const float phase = Phase(time, s.loop);
    auto add = [&](const AnimationGraph::BlendPoint& p, float w) {
        // Poses without influence take no slot. A state adds at most two, so a crossfade needs at
        // most four.
        if (w <= 0.0f) return;
        assert(mix.count < static_cast<int>(mix.poses.size()));
        mix.poses[static_cast<size_t>(mix.count++)] = AnimationPoseWeight{p.pose, p.poseHash, w, phase};
    };
    if (s.blendParameter < 0) {
        add(s.poses.front(), weight);
        return;
    }
    const float v = values_[static_cast<size_t>(s.blendParameter)].f;
    // Below the first point, or for NaN, the first pose is used alone. With the next check this
    // leaves v strictly between the ends, so the search below stops inside the list and the
    // division never sees a zero gap.
    if (!(v > s.poses.front().at)) return add(s.poses.front(), weight);
    if (!(v < s.poses.back().at)) return add(s.poses.back(), weight);
    size_t i = 1;
    while (s.poses[i].at < v) ++i;
    // With points at 0, 2 and 6 and v = 3, the pair is 2 and 6 and t is 0.25, giving shares of
    // 0.75 and 0.25.
    const float t = (v - s.poses[i - 1].at) / (s.poses[i].at - s.poses[i - 1].at);
    add(s.poses[i - 1], weight * (1.0f - t));
    add(s.poses[i], weight * t);
}

// The pose weights describe the mix within the layer and sum to 1 up to rounding; the layer's own
// weight is handed over separately and not multiplied in.
AnimationPoseMix AnimationRuntime::Poses(int layer) const {
    AnimationPoseMix mix;
    if (!CheckLayer(layer)) return mix;
    const Layer& l = asset_->GetLayer(layer);
    const LayerState& ls = layers_[static_cast<size_t>(layer)];
    mix.layerWeight = ls.weight;
    float w = 0.0f;
    // Without a crossfade w stays 0 and the current state gets everything; 0.1 s into a 0.4 s
    // crossfade the split is 0.75 to 0.25.
    if (ls.next >= 0) w = CrossfadeWeight(ls);
    AddPoses(mix, l.states[static_cast<size_t>(ls.current)], ls.currentTime, 1.0f - w);
    if (ls.next >= 0) AddPoses(mix, l.states[static_cast<size_t>(ls.next)], ls.nextTime, w);
    return mix;
}

}  // namespace engine

#pragma once
// AnimationController controller asset: the parameters, layers, states and transitions of one kind of
// animated object, loaded once from assets/animators/*.json and shared, immutable, by every
// AnimationRuntime that plays it.
//
// File format (plain JSON; unknown keys are refused so that typos do not pass silently):
//
// {
//   "parameters": [                                   optional, default none
//     { "name": "Forward", "type": "float", "default": 0 },   type: float | int | bool | trigger
//     { "name": "OnGround", "type": "bool", "default": true }, default: optional (0 / false)
//     { "name": "Grab", "type": "trigger" }
//   ],
//   "layers": [                                       required; layer 0 is the base layer
//     { "name": "Base",                               required
//       "weight": 1,                                  optional, 0..1, default 1; layer 0 is always 1
//       "entry": "Grounded",                          optional, default the first state
//       "states": [                                   required, at least one
//         { "name": "Grounded",                       required, unique in the layer
//           "length": 1.0,                            clip length in seconds, > 0, required
//           "loop": true,                             optional, default false (a one-shot holds its
//                                                     last frame; normalized time still grows)
//           "speed": 1,                               optional playback multiplier, default 1
//           "speedParameter": "Speed",                optional float parameter multiplying speed
//           "pose": "idle",                           the renderer's pose name, or instead:
//           "blend": { "parameter": "Forward",        a 1D blend between poses by a float
//                      "poses": [ { "at": 0, "pose": "idle" }, { "at": 1, "pose": "run" } ] },
//                                                     (at least two, "at" strictly increasing)
//           "rootMotion": {                           optional; moves the object (layer 0 only)
//             "forward": 1.6, "forwardParameter": "Forward",   m/s along local +Z
//             "turn": 90, "turnParameter": "Turn" } }          degrees/s about +Y (+ turns to +X)
//       ],                                            each rate is multiplied by its parameter's
//                                                     value when one is named
//       "transitions": [                              optional, evaluated in file order; those
//                                                     from "Any State" are evaluated first
//         { "from": "Grounded",                       a state name, or "Any State"
//           "to": "Airborne",
//           "exitTime": 0.9,                          optional, normalized; present = has exit time
//           "duration": 0.1,                          crossfade in seconds, optional, default 0
//           "offset": 0,                              destination start, normalized 0..1, default 0
//           "canTransitionToSelf": true,              "Any State" only, default true: the target
//                                                     restarts whenever the conditions hold, so
//                                                     use false with bool conditions
//           "conditions": [                           all must hold; optional if exitTime is given
//             { "parameter": "OnGround", "mode": "IfNot" },
//             { "parameter": "Forward", "mode": "Greater", "threshold": 0.1 } ] }
//       ] }
//   ]
// }
//
// Condition modes by parameter type: float Greater / Less; int Equals / NotEqual / Greater / Less
// (integer threshold); bool If / IfNot; trigger If (the trigger is consumed when the transition
// is taken). Strict comparisons, as "Greater 0.1" is meant to exclude 0.1.
//
// Load errors (bad JSON, a missing or mistyped field, an unknown state or parameter name, a mode
// that does not fit the parameter) refuse the whole asset: Load returns null, logs one error line
// "<file>: <JSON pointer>: <problem>; <fix>" and gives the same text through `error`.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationHash.h"

namespace engine {

enum class AnimationParameterType : uint8_t { Float, Int, Bool, Trigger };
enum class AnimationConditionMode : uint8_t { Greater, Less, Equals, NotEqual, If, IfNot };

const char* AnimationParameterTypeName(AnimationParameterType type);

class AnimationGraph {
public:
    static constexpr int AnyState = -1;
    static constexpr const char* AnyStateName = "Any State";

    struct Parameter {
        std::string name;
        int32_t hash = 0;
        AnimationParameterType type = AnimationParameterType::Float;
        float defaultFloat = 0.0f;
        int32_t defaultInt = 0;  // int value, or 0/1 for bool and trigger
    };

    struct BlendPoint {
        float at = 0.0f;
        std::string pose;
        int32_t poseHash = 0;
    };

    struct State {
        std::string name;
        int32_t hash = 0;
        float length = 1.0f;
        bool loop = false;
        float speed = 1.0f;
        int speedParameter = -1;            // index into Parameters(), -1 = none
        int blendParameter = -1;            // -1: poses holds the single pose
        std::vector<BlendPoint> poses;
        float forwardSpeed = 0.0f;          // m/s
        int forwardParameter = -1;
        float turnSpeed = 0.0f;             // degrees/s
        int turnParameter = -1;
    };

    struct Condition {
        int parameter = -1;
        AnimationConditionMode mode = AnimationConditionMode::If;
        float threshold = 0.0f;
        int32_t intThreshold = 0;
    };

    struct Transition {
        int from = AnyState;
        int to = 0;
        bool hasExitTime = false;
        float exitTime = 0.0f;
        float duration = 0.0f;
        float offset = 0.0f;
        bool canTransitionToSelf = true;
        uint32_t firstCondition = 0;  // range in Layer::conditions
        uint32_t conditionCount = 0;
    };

    struct Layer {
        std::string name;
        float weight = 1.0f;
        int entry = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;       // file order
        std::vector<Condition> conditions;
        std::vector<uint32_t> anyStateTransitions;  // indices into transitions, file order
        std::vector<uint32_t> stateTransitions;     // indices grouped by source state...
        std::vector<uint32_t> stateTransitionBegin; // ...state s owns [begin[s], begin[s+1])
        std::vector<std::pair<int32_t, int>> stateLookup;  // (hash, index), sorted by hash

        int FindState(int32_t hash) const;  // -1 if none
    };

    // Reads and checks a controller file. Null on any error (logged once, copied to `error`).
    static std::shared_ptr<const AnimationGraph> Load(const std::string& path,
                                                               std::string* error = nullptr);
    // The same from text in memory; `sourceName` names it in error lines.
    static std::shared_ptr<const AnimationGraph> Parse(std::string_view json,
                                                                std::string_view sourceName,
                                                                std::string* error = nullptr);
    // A controller with no parameters and no layers, for runtimes built without a real one.
    static std::shared_ptr<const AnimationGraph> Empty();

    const std::string& Name() const { return name_; }
    const std::vector<Parameter>& Parameters() const { return parameters_; }
    int FindParameter(int32_t hash) const;  // -1 if none
    int FindParameter(std::string_view name) const { return FindParameter(AnimationHashOf(name)); }
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    const Layer& GetLayer(int index) const { return layers_[static_cast<size_t>(index)]; }

private:
    friend class AnimationGraphLoader;

    std::string name_;
    std::vector<Parameter> parameters_;
    std::vector<std::pair<int32_t, int>> parameterLookup_;  // (hash, index), sorted by hash
    std::vector<Layer> layers_;
};

}  // namespace engine

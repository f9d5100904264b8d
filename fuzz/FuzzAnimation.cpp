// The bytes as an animation controller file. A controller that loads is played by a runtime for a
// dozen frames: every parameter set each frame (values that cross the usual thresholds, and a
// few extreme ones), every state jumped to and crossfaded to, the poses and root motion read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/AnimationRuntime.h"
#include "engine/core/Log.h"
#include "fuzz/FuzzLog.h"

namespace {

using namespace engine;

// Nine entries, indexed by k % 9. SetParameters damps when k is a multiple of 3, so only entries
// 0, 3 and 6 (0, 1 and 2) go through the damped call, while 1e6 and -0.0 are set directly.
// Reordering or resizing the table changes that split.
constexpr float kFloats[] = {0.0f, 0.05f, 0.5f, 1.0f, -1.0f, 0.1f, 2.0f, 1e6f, -0.0f};
constexpr int32_t kInts[] = {0, 1, -1, 2, 3, INT32_MAX, INT32_MIN};
// One entry per frame of the first loop, so the length sets the frame count. The zero step
// advances without time passing; 0.5 and 3 are long jumps between ordinary frames.
constexpr float kSteps[] = {1.0f / 60, 1.0f / 60, 1.0f / 60, 0.0f, 0.5f, 1.0f / 60, 3.0f, 1.0f / 60};

// Adding the frame to the parameter's index gives neighbouring parameters different values and
// moves each one on every frame. Setters are called by hash in some cases and by name in others,
// so both lookups run.
void SetParameters(AnimationRuntime& rt, const AnimationGraph& asset, size_t frame) {
    const auto& params = asset.Parameters();
    for (size_t i = 0; i < params.size(); ++i) {
        const size_t k = i + frame;
        switch (params[i].type) {
            case AnimationParameterType::Float:
                if (k % 3 == 0) rt.SetFloat(params[i].hash, kFloats[k % std::size(kFloats)], 0.1f, 1.0f / 60);
                else rt.SetFloat(params[i].name, kFloats[k % std::size(kFloats)]);
                break;
            case AnimationParameterType::Int: rt.SetInteger(params[i].hash, kInts[k % std::size(kInts)]); break;
            case AnimationParameterType::Bool: rt.SetBool(params[i].name, k % 2 == 0); break;
            case AnimationParameterType::Trigger:
                // Even k sets the trigger and odd multiples of 5 reset it; for k = 1, 3 or 7 it is
                // left as the runtime has it.
                if (k % 2 == 0) rt.SetTrigger(params[i].hash);
                else if (k % 5 == 0) rt.ResetTrigger(params[i].name);
                break;
        }
    }
}

// The renderer relies on this: a layer's pose weights add up to one.
void CheckPoses(const AnimationRuntime& rt) {
    for (int layer = 0; layer < rt.LayerCount(); ++layer) {
        const AnimationPoseMix mix = rt.Poses(layer);
        // Must come before the sum, which uses count to index poses.
        if (mix.count < 0 || mix.count > static_cast<int>(mix.poses.size())) std::abort();
        float sum = 0.0f;
        for (int i = 0; i < mix.count; ++i) sum += mix.poses[static_cast<size_t>(i)].weight;
        // Written as a negated less-than so that a NaN sum also aborts. A layer with no poses is
        // accepted.
        if (mix.count > 0 && !(std::fabs(sum - 1.0f) < 1e-3f)) {
            std::fprintf(stderr, "fuzz: layer %d pose weights add up to %g\n", layer, static_cast<double>(sum));
            std::abort();
        }
        (void)rt.CurrentStateInfo(layer);
        (void)rt.NextStateInfo(layer);
        (void)rt.TransitionInfo(layer);
    }
    (void)rt.DeltaPosition(glm::quat(1, 0, 0, 0));
    (void)rt.DeltaRotation();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::LogOnlyWhenAsked();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto asset = AnimationGraph::Parse(text, "animators/fuzz.json");
    // Input that does not parse is a normal outcome, not a failure.
    if (!asset) return 0;

    AnimationRuntime rt(asset);
    rt.SetApplyRootMotion(true);
    for (size_t frame = 0; frame < std::size(kSteps); ++frame) {
        SetParameters(rt, *asset, frame);
        rt.Advance(kSteps[frame]);
        CheckPoses(rt);
    }
    for (int layer = 0; layer < asset->LayerCount(); ++layer) {
        const auto& states = asset->GetLayer(layer).states;
        for (size_t s = 0; s < states.size(); ++s) {
            rt.Play(states[s].name, layer, s % 2 ? 0.5f : 0.0f);
            rt.Advance(1.0f / 60);
            CheckPoses(rt);
            // The modulo wraps the last state to the first, and a lone state fades to itself. With
            // no states the loop body never runs, so there is no division by zero.
            rt.CrossFade(states[(s + 1) % states.size()].name, 0.1f, layer);
            rt.Advance(1.0f / 60);
            CheckPoses(rt);
        }
        // Set after this layer's own states, so the checks for later layers run with it at half
        // weight.
        if (layer > 0) rt.SetLayerWeight(layer, 0.5f);
    }
    rt.SetEnabled(false);
    rt.Advance(1.0f / 60);
    rt.SetEnabled(true);
    rt.SetSpeed(2.0f);
    rt.Advance(1.0f / 60);
    CheckPoses(rt);
    rt.Rebind();
    rt.Advance(1.0f / 60);
    CheckPoses(rt);
    return 0;
}

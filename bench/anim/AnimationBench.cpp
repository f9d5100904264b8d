// Cost of the animation layer per animated object and frame, with the shipped child controller
// driven the way the player motor drives it (damped floats, bools, a trigger now and then).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationGraph.h"
#include "engine/anim/AnimationRuntime.h"
#include "engine/core/Log.h"

namespace {

std::shared_ptr<const engine::AnimationGraph> Child() {
    engine::Log::SetStdout(false);
    static auto asset = engine::AnimationGraph::Load(std::string(SD_ASSETS_DIR) + "/animators/child.json");
    return asset;
}

// `count` runtimes of the child's controller.
std::vector<engine::AnimationRuntime> Children(int count) {
    std::vector<engine::AnimationRuntime> runtimes;
    runtimes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) runtimes.emplace_back(Child());
    return runtimes;
}

// One frame of a motor-driven character: the parameter writes, the update and the reads.
void MotorFrame(benchmark::State& state) {
    if (!Child()) return state.SkipWithError("assets/animators/child.json did not load");
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::AnimationRuntime> runtimes = Children(count);
    static constexpr int32_t kForward = engine::AnimationRuntime::StringToHash("Forward");
    static constexpr int32_t kTurn = engine::AnimationRuntime::StringToHash("Turn");
    static constexpr int32_t kOnGround = engine::AnimationRuntime::StringToHash("OnGround");
    const float dt = 1.0f / 60.0f;
    int frame = 0;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < count; ++i) {
            engine::AnimationRuntime& rt = runtimes[static_cast<size_t>(i)];
            rt.SetFloat(kForward, ((frame + i) % 120) < 60 ? 1.0f : 0.2f, 0.1f, dt);
            rt.SetFloat(kTurn, 0.3f, 0.1f, dt);
            rt.SetBool(kOnGround, ((frame + i) % 200) < 185);
            rt.SetFloat("JumpLeg", 1.0f);
            if ((frame + i) % 90 == 0) rt.SetTrigger("Grab");
            rt.Advance(dt);
            benchmark::DoNotOptimize(rt.CurrentStateInfo(0).IsName("Grounded"));
            benchmark::DoNotOptimize(rt.DeltaPosition(rotation));
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(MotorFrame)->Arg(1)->Arg(100)->Arg(1000);

// The level's animated objects on a frame where nothing asks them for anything new: every
// parameter written again with the value it already has (children standing or walking on),
// as 16 controllers of the level do most frames.
void SteadyFrame(benchmark::State& state) {
    if (!Child()) return state.SkipWithError("assets/animators/child.json did not load");
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::AnimationRuntime> runtimes = Children(count);
    static constexpr int32_t kForward = engine::AnimationRuntime::StringToHash("Forward");
    static constexpr int32_t kOnGround = engine::AnimationRuntime::StringToHash("OnGround");
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < count; ++i) {
        runtimes[static_cast<size_t>(i)].SetFloat(kForward, i % 2 ? 1.0f : 0.0f);
        runtimes[static_cast<size_t>(i)].SetBool(kOnGround, true);
        for (int f = 0; f < 120; ++f) runtimes[static_cast<size_t>(i)].Advance(dt);
    }
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            engine::AnimationRuntime& rt = runtimes[static_cast<size_t>(i)];
            rt.SetFloat(kForward, i % 2 ? 1.0f : 0.0f);
            rt.SetBool(kOnGround, true);
            rt.Advance(dt);
            benchmark::DoNotOptimize(rt.CurrentStateInfo(0).normalizedTime);
        }
    }
}
BENCHMARK(SteadyFrame)->Arg(16)->Unit(benchmark::kMicrosecond);

// Loading and checking the child controller from disk.
void LoadChild(benchmark::State& state) {
    engine::Log::SetStdout(false);
    const std::string path = std::string(SD_ASSETS_DIR) + "/animators/child.json";
    if (!engine::AnimationGraph::Load(path)) return state.SkipWithError("child.json did not load");
    for (auto _ : state) benchmark::DoNotOptimize(engine::AnimationGraph::Load(path));
}
BENCHMARK(LoadChild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

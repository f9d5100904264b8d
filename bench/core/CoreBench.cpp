// Frame dispatch, routine resumes and heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Reflection.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {
// Measures what the core loop costs by filling the one shared World with many small behaviours and
// timing whole calls to Frame. Each benchmark starts from Fresh, creates its objects, times frames
// at the fixed headless step and resets the World, so that no objects carry over into the next
// one.
class Ticker : public Behaviour {
public:
    int n = 0;
    void OnFrame() override { ++n; }
};

// Its routine does nothing but wait for the next frame, so a resume carries almost no work of its
// own.
class Sleeper : public Behaviour {
public:
    long resumes = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++resumes;
        }
    }
};

// Overrides no hook, unlike Ticker, which overrides OnFrame.
class Idle : public Behaviour {};

void Fresh() {
    Log::SetStdout(false);
    RegisterCoreTypes();
    World::Get().Reset();
}

// Cost per behaviour of one frame with `range(0)` updating behaviours.
void BM_FrameDispatch(benchmark::State& st) {
    Fresh();
    const int n = int(st.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("t")->Add<Ticker>();
    World& w = World::Get();
    // One untimed frame first, so that work done only on the first frame stays out of the figure.
    w.Frame(World::kHeadlessFrame);
    for (auto _ : st) w.Frame(World::kHeadlessFrame);
    // An inverted rate is time divided by the count: 10,000 behaviours over 100 iterations in 0.02
    // s give 20 ns each.
    st.counters["ns_per_behaviour"] = benchmark::Counter(double(n) * double(st.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Get().Reset();
}
BENCHMARK(BM_FrameDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Behaviours with no per-frame hook must cost nothing per frame.
void BM_FrameWithIdleBehaviours(benchmark::State& st) {
    Fresh();
    for (int i = 0; i < 10000; ++i) SceneObject::Create("i")->Add<Idle>();
    World& w = World::Get();
    for (auto _ : st) w.Frame(World::kHeadlessFrame);
    World::Get().Reset();
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Unit(benchmark::kMicrosecond);

// One routine resume (a NextFrame wait), measured over 10,000 waiting routines.
void BM_RoutineResume(benchmark::State& st) {
    Fresh();
    const int n = 10000;
    for (int i = 0; i < n; ++i) {
        auto* s = SceneObject::Create("s")->Add<Sleeper>();
        // The routine is created by Loop but has to be handed to StartRoutine on the same
        // behaviour to be run.
        s->StartRoutine(s->Loop());
    }
    World& w = World::Get();
    w.Frame(World::kHeadlessFrame);
    for (auto _ : st) w.Frame(World::kHeadlessFrame);
    st.counters["ns_per_resume"] = benchmark::Counter(double(n) * double(st.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Get().Reset();
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

// Heap allocations in a steady frame with updates, routines and physics steps.
void BM_SteadyFrameAllocations(benchmark::State& st) {
    Fresh();
    for (int i = 0; i < 1000; ++i) {
        SceneObject* go = SceneObject::Create("m");
        go->Add<Ticker>();
        auto* s = go->Add<Sleeper>();
        s->StartRoutine(s->Loop());
    }
    World& w = World::Get();
    // Ten frames let buffers grow to their working size before counting starts.
    for (int i = 0; i < 10; ++i) w.Frame(World::kHeadlessFrame);
    // Read after the setup, so creating the 1,000 objects is not counted.
    long before = sd::alloc::Count();
    long frames = 0;
    for (auto _ : st) {
        w.Frame(World::kHeadlessFrame);
        ++frames;
    }
    // An average over the timed frames: 500 allocations in 250 frames read as 2.
    st.counters["allocs_per_frame"] = double(sd::alloc::Count() - before) / double(frames);
    World::Get().Reset();
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();

// Scene loads of the game's screens. Synchronous loads with their first frame (where the
// navigation mesh is made), split into the scene build, the mesh and the rest of the frame; and
// the level selection's asynchronous load of the school, frame by frame, as the loading screen
// runs it. Mesh bakes run with the thread counts a 2-core phone would use as well as this
// machine's; "cache" 1 reads the mesh cache of the data folder, 0 bakes every time; "fresh" 1
// forgets the loaded sounds and pictures before each load, as in the first load of a session.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/common/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Scenes.h"
#include "game/frontend/EnvoirnmentSelection.h"

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kFrame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A run of the game with its own data folder; cache 0 leaves the mesh cache off.
void Boot(bool cache) {
    engine::Log::SetStdout(false);
    schoolday::RuntimeOptions o;
    o.assets = SD_ASSETS_DIR;
    o.dataDir = (fs::temp_directory_path() / "sd_bench_scenes").string();
    fs::remove_all(o.dataDir);
    schoolday::Runtime::Init(o);
    if (!cache) engine::NavSystem::Get().cacheFolder.clear();
}

double Source(engine::NavSystem::MeshSource s) { return double(static_cast<int>(s)); }

// Args: build threads of the mesh bake (0: one per hardware thread), cache, fresh.
void LoadScene(benchmark::State& st, const char* name) {
    const int threads = int(st.range(0));
    const bool cache = st.range(1) != 0, fresh = st.range(2) != 0;
    Boot(cache);
    engine::NavSystem& nav = engine::NavSystem::Get();
    nav.buildSettings.buildThreads = threads;
    engine::Scenes& scenes = engine::Scenes::Get();
    engine::World& world = engine::World::Get();
    if (cache) {  // the first start writes the cache; the game's later starts read it
        scenes.LoadSceneNow(name);
        world.Frame(engine::World::kHeadlessFrame);
    }
    double parse = 0, mesh = 0, frame = 0;
    for (auto _ : st) {
        if (fresh) {
            st.PauseTiming();
            engine::Assets::Get().Clear();
            st.ResumeTiming();
        }
        auto t = Clock::now();
        if (!scenes.LoadSceneNow(name)) st.SkipWithError("the scene did not load");
        parse += MsSince(t);
        t = Clock::now();
        nav.BuildForActiveScene();  // what the first frame's navigation phase would do
        mesh += MsSince(t);
        t = Clock::now();
        world.Frame(engine::World::kHeadlessFrame);
        frame += MsSince(t);
    }
    const double n = double(st.iterations());
    st.counters["parse_ms"] = parse / n;
    st.counters["navmesh_ms"] = mesh / n;
    st.counters["first_frame_ms"] = frame / n;
    st.counters["polys"] = nav.Mesh() ? nav.Mesh()->PolyCount() : 0;
    st.counters["mesh_source"] = Source(nav.meshSource());  // 1 baked, 2 cache
    schoolday::Runtime::Shutdown();
}
void BM_LoadMainMenu(benchmark::State& st) { LoadScene(st, "MainMenu"); }
void BM_LoadLevelSelection(benchmark::State& st) { LoadScene(st, "LevelSelection"); }
void BM_LoadSchoolSceneDay(benchmark::State& st) { LoadScene(st, "SchoolSceneDay"); }
BENCHMARK(BM_LoadMainMenu)->ArgNames({"threads", "cache", "fresh"})->Args({0, 1, 0})->Args({0, 1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLevelSelection)->ArgNames({"threads", "cache", "fresh"})->Args({0, 1, 0})->Args({0, 1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
// The next day's reload; the first load of a session; the first ever, here and with the two
// threads a 2-core phone bakes on.
BENCHMARK(BM_LoadSchoolSceneDay)
    ->ArgNames({"threads", "cache", "fresh"})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 0, 1})
    ->Args({2, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The school's mesh bake alone, from the scene's own geometry. Arg: threads (0: one per
// hardware thread, at most 8).
void BM_BakeSchoolSceneDayNavMesh(benchmark::State& st) {
    Boot(false);
    engine::Scenes::Get().LoadSceneNow("SchoolSceneDay");
    std::vector<engine::Vec3> verts;
    std::vector<int> tris;
    engine::NavSystem::Get().geometryProvider(verts, tris);
    engine::NavMeshBuildSettings settings = engine::NavSystem::Get().buildSettings;
    settings.buildThreads = int(st.range(0));
    int polys = 0;
    for (auto _ : st) {
        auto mesh = engine::NavMesh::Build(verts, tris, settings);
        if (!mesh) st.SkipWithError("the school did not bake");
        else polys = mesh->PolyCount();
        benchmark::DoNotOptimize(mesh);
    }
    st.counters["triangles"] = double(tris.size() / 3);
    st.counters["polys"] = polys;
    schoolday::Runtime::Shutdown();
}
BENCHMARK(BM_BakeSchoolSceneDayNavMesh)->ArgName("threads")->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The player taps day 1 in the level selection; frames run at 60 Hz, as the display paces them,
// until the school's first frame. "The frame" is World::Frame, which holds the scene manager's
// share, plus the tap's own work in the frame it happens in. The load works as in a window
// (headless runs would otherwise finish its work within their frames).
// Args: threads of the bake during the load (0: the game's choice, one fewer than the
// hardware has; 1: what a 2-core phone gets), cache, fresh.
void BM_AsyncLoadSchoolSceneDay(benchmark::State& st) {
    const bool cache = st.range(1) != 0, fresh = st.range(2) != 0;
    Boot(cache);
    engine::NavSystem& nav = engine::NavSystem::Get();
    nav.loadThreads = int(st.range(0));
    engine::Scenes& scenes = engine::Scenes::Get();
    scenes.headlessLoadsWait = false;
    engine::World& world = engine::World::Get();
    if (cache) {
        scenes.LoadSceneNow("SchoolSceneDay");
        world.Frame(engine::World::kHeadlessFrame);
    }
    double maxFrame = 0, total = 0, activation = 0, first = 0, tap = 0;
    long frames = 0, prepared = 0;
    for (auto _ : st) {
        st.PauseTiming();
        scenes.LoadSceneNow("LevelSelection");
        world.Frame(engine::World::kHeadlessFrame);
        world.Frame(engine::World::kHeadlessFrame);
        if (fresh) engine::Assets::Get().Clear();
        auto* selection = game::EnvoirnmentSelection::Instance.Get();
        if (!selection) {
            st.SkipWithError("no level selection");
            break;
        }
        st.ResumeTiming();

        const auto begin = Clock::now();
        auto next = begin;
        selection->Level(1);
        double extra = MsSince(begin);
        bool tapped = true, switched = false;
        for (int i = 0; i < 2000; ++i) {
            const auto t = Clock::now();
            world.Frame(engine::World::kHeadlessFrame);
            const double ms = MsSince(t) + extra;
            extra = 0;
            ++frames;
            maxFrame = std::max(maxFrame, ms);
            if (tapped) tap += ms;
            tapped = false;
            if (switched) {  // the school's first frame: OnFirstFrame, and its mesh handed over
                first += ms;
                break;
            }
            if (scenes.GetActiveScene().name == "SchoolSceneDay") {
                switched = true;
                activation += ms;
            }
            next = std::max(next + kFrame, Clock::now());  // an overrun starts the next frame at once
            std::this_thread::sleep_until(next);
        }
        total += MsSince(begin);
        if (!switched) st.SkipWithError("the school did not load in 2000 frames");
        prepared += nav.meshSource() == engine::NavSystem::MeshSource::Prepared;
    }
    const double n = double(st.iterations());
    st.counters["max_frame_ms"] = maxFrame;
    st.counters["frames"] = double(frames) / n;
    st.counters["total_ms"] = total / n;  // from the tap to the end of the school's first frame
    st.counters["tap_frame_ms"] = tap / n;
    st.counters["activation_frame_ms"] = activation / n;
    st.counters["first_frame_ms"] = first / n;
    st.counters["prepared"] = double(prepared) / n;  // 1: the mesh was ready when the school started
    schoolday::Runtime::Shutdown();
}
// Back to the school from its own day selection; the first load of a session; the first ever,
// here and on a 2-core phone.
BENCHMARK(BM_AsyncLoadSchoolSceneDay)
    ->ArgNames({"threads", "cache", "fresh"})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 0, 1})
    ->Args({1, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
}  // namespace

BENCHMARK_MAIN();

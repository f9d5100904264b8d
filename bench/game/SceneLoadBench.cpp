// Scene load times of the game's screens (synchronous loads, as the first frame of each sees).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/common/Runtime.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

namespace {
void LoadScene(benchmark::State& st, const char* name) {
    engine::Log::SetStdout(false);
    schoolday::RuntimeOptions o;
    o.assets = SD_ASSETS_DIR;
    o.dataDir = (std::filesystem::temp_directory_path() / "sd_bench_scenes").string();
    schoolday::Runtime::Init(o);
    for (auto _ : st) {
        engine::SceneManager::Get().LoadSceneNow(name);
        engine::World::Get().Frame(engine::World::kHeadlessFrame);  // the first frame (navigation mesh, Start)
    }
    schoolday::Runtime::Shutdown();
}
void BM_LoadMainMenu(benchmark::State& st) { LoadScene(st, "MainMenu"); }
void BM_LoadLevelSelection(benchmark::State& st) { LoadScene(st, "LevelSelection"); }
void BM_LoadSchoolSceneDay(benchmark::State& st) { LoadScene(st, "SchoolSceneDay"); }
BENCHMARK(BM_LoadMainMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSchoolSceneDay)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

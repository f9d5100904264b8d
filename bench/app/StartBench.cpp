// A start of the game as a child process, headless: from the spawn to its exit after the first
// frame of the first screen (the consent screen, build index 0), in a fresh data folder each
// time. The exit is counted too, so the figure is a little above "start to first frame".
// SD_GAME_UNDER_TEST names another build of the game to time the same way (before and after).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Game() {
    const char* other = std::getenv("SD_GAME_UNDER_TEST");
    return other && *other ? other : SD_GAME;
}

// Runs the game once; false if it could not be started or did not exit cleanly.
bool RunOnce(const std::string& dataDir, const char* frames) {
    const std::string game = Game();
    std::vector<std::string> args = {game, "--headless", "--frames", frames, "--data-dir", dataDir};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", 1, 0);  // O_WRONLY
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", 1, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, game.c_str(), &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_StartToConsentScreen(benchmark::State& state) {
    setenv("SD_ASSETS_DIR", SD_ASSETS_DIR, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("sd_bench_start_" + std::to_string(getpid()))).string();
    auto fresh = [&] {
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    };
    fresh();
    if (!RunOnce(dataDir, "1")) return state.SkipWithError(("the game did not run: " + Game()).c_str());
    for (auto _ : state) {
        fresh();  // outside the timed span
        const auto t0 = std::chrono::steady_clock::now();
        if (!RunOnce(dataDir, "1")) return state.SkipWithError("a start failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::filesystem::remove_all(dataDir);
}

}  // namespace

BENCHMARK(BM_StartToConsentScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

BENCHMARK_MAIN();

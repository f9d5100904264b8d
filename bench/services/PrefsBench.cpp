// Saved-settings store: the cost of a write (each one a committed transaction) and of the
// per-frame read. Goals: median write under 100 microseconds, and the worst of 10,000 writes
// under 2 ms. The writes over 2 ms are counted with the median gap between them: SQLite
// checkpoints its write-ahead log into the database every 1,000 pages (about every 1,000th
// write here), syncing both files, and that write waits for the disk.
//
// The store lives in a fresh folder under $TMPDIR (or /tmp); put TMPDIR on the disk you care
// about, since the write cost is the file system's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

const char* const kGameKeys[] = {"TermsShown", "userConsent", "Volume", "Quality",
                                 "SelectedCharacter", "CompletedLevels", "Cash", "TotalCash"};

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "sd-bench-services-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const std::size_t i = std::min(sorted.size() - 1, static_cast<std::size_t>(p * sorted.size()));
    return sorted[i];
}

// Each iteration is one SetInt that reaches the file (the value changes every time).
void BM_PrefsWrite(benchmark::State& state) {
    engine::Log::SetStdout(false);
    BenchFolder folder;
    engine::PrefsStore store;
    if (!store.Open(folder.Path())) {
        state.SkipWithError("cannot open the store");
        return;
    }
    for (const char* key : kGameKeys) store.SetInt(key, 0);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    std::vector<std::size_t> slow;  // which writes took over 2 ms
    int value = 1;
    std::size_t k = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        store.SetInt(kGameKeys[k], value);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (micros.back() > 2000.0) slow.push_back(micros.size() - 1);
        k = (k + 1) % std::size(kGameKeys);
        ++value;
    }
    if (store.UnsavedCount() != 0) state.SkipWithError("a write failed");
    std::vector<double> gaps;
    for (std::size_t i = 1; i < slow.size(); ++i) gaps.push_back(double(slow[i] - slow[i - 1]));
    std::sort(gaps.begin(), gaps.end());
    state.counters["slow_writes"] = double(slow.size());
    state.counters["slow_gap_median"] = Percentile(gaps, 0.50);
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = Percentile(micros, 0.50);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
    engine::Log::SetStdout(true);
}
BENCHMARK(BM_PrefsWrite)->Iterations(10000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// What a HUD label costs each frame: a lookup by a literal key, present or absent.
void BM_PrefsRead(benchmark::State& state) {
    engine::Log::SetStdout(false);
    BenchFolder folder;
    engine::PrefsStore store;
    store.Open(folder.Path());
    for (const char* key : kGameKeys) store.SetInt(key, 7);
    const bool present = state.range(0) != 0;
    for (auto _ : state) {
        int v = present ? store.GetInt("TotalCash") : store.GetInt("SomeKeyNeverWritten");
        benchmark::DoNotOptimize(v);
    }
    engine::Log::SetStdout(true);
}
BENCHMARK(BM_PrefsRead)->Arg(1)->Arg(0)->ArgName("present");

// Start-up: open (quick check, schema, read every row) and close a store of the game's keys.
void BM_PrefsOpen(benchmark::State& state) {
    engine::Log::SetStdout(false);
    BenchFolder folder;
    {
        engine::PrefsStore seed;
        seed.Open(folder.Path());
        for (const char* key : kGameKeys) seed.SetInt(key, 3);
    }
    for (auto _ : state) {
        engine::PrefsStore store;
        benchmark::DoNotOptimize(store.Open(folder.Path()));
        benchmark::DoNotOptimize(store.GetInt("Cash"));
    }
    engine::Log::SetStdout(true);
}
BENCHMARK(BM_PrefsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

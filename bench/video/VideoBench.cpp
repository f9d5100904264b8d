// Cost of one splash picture: decode and convert to RGBA, on the main thread.
#include <benchmark/benchmark.h>

#include "engine/video/VideoDecoder.h"

// Times one NextFrame call per iteration on a single decoder, running on through the video.
static void BM_DecodeFrameRgba(benchmark::State& state) {
    engine::VideoDecoder d;
    engine::VideoFrame f;
    const std::string path = std::string(SD_ASSETS_DIR) + "/video/KOASPLASH.mp4";
    if (!d.Open(path, nullptr)) {
        state.SkipWithError("cannot open the splash video");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        if (!d.NextFrame(f)) {
            // Reopening the file is kept out of the measurement; the NextFrame after it is timed
            // again, so that every iteration still pays for one decoded picture.
            state.PauseTiming();
            d.Open(path, nullptr);  // start over at the end of the video
            state.ResumeTiming();
            d.NextFrame(f);
        }
        benchmark::DoNotOptimize(f.rgba.data());
        ++frames;
    }
    state.SetItemsProcessed(frames);
    state.counters["pixels"] = double(f.width) * f.height;
}
BENCHMARK(BM_DecodeFrameRgba)->Unit(benchmark::kMicrosecond);

static void BM_OpenVideo(benchmark::State& state) {
    const std::string path = std::string(SD_ASSETS_DIR) + "/video/KOASPLASH.mp4";
    for (auto _ : state) {
        // The decoder is local to the iteration, so its construction and destruction count towards
        // the result along with Open.
        engine::VideoDecoder d;
        benchmark::DoNotOptimize(d.Open(path, nullptr));
    }
}
BENCHMARK(BM_OpenVideo)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

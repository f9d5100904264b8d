// What the audio layer costs per frame: mixing a device buffer with many voices, advancing them
// headless, and loading the longest asset.
#include <benchmark/benchmark.h>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "tools/synth/Sounds.h"
#include "tools/synth/WavWriter.h"

namespace {

using namespace engine;

std::shared_ptr<const SoundClip> Noise(int rate, int channels, double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate) * channels);
    std::uint32_t x = 1;
    for (float& v : s) v = static_cast<float>((x = x * 1664525u + 1013904223u) >> 8) / 16777216.0f - 0.5f;
    return SoundClip::FromSamples("noise", rate, channels, std::move(s));
}

// One 60 Hz frame of device sound (800 frames at 48 kHz) with N looping voices. Argument 1 picks
// the clip: 0 = mono at the mixer rate (the usual case), 1 = stereo 22.05 kHz (interpolated).
void BM_MixFrame(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const bool interpolated = state.range(1) != 0;
    Mixer mixer(kMixerSampleRate, 256);
    const auto clip = interpolated ? Noise(22050, 2, 2.0) : Noise(kMixerSampleRate, 1, 2.0);
    for (int i = 0; i < voices; ++i) mixer.Play(clip, 0.1f, true, static_cast<float>(i) * 0.01f);
    std::vector<float> out(2 * 800);
    for (auto _ : state) {
        mixer.Mix(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 800 * voices);
}
BENCHMARK(BM_MixFrame)->ArgsProduct({{1, 8, 32, 128}, {0, 1}});

// The null output's work per frame with the mixer full.
void BM_AdvanceFrame(benchmark::State& state) {
    Mixer mixer(kMixerSampleRate, 128);
    const auto clip = Noise(kMixerSampleRate, 1, 2.0);
    for (int i = 0; i < 128; ++i) mixer.Play(clip, 1.0f, true);
    for (auto _ : state) mixer.Advance(1.0 / 60);
    benchmark::DoNotOptimize(mixer.ActiveVoiceCount());
}
BENCHMARK(BM_AdvanceFrame);

// A frame of the game's typical use: music loop, ambience loop, and a one-shot started now and then.
void BM_GameFrame(benchmark::State& state) {
    Mixer mixer;
    const auto music = Noise(kMixerSampleRate, 1, 20.0);
    const auto effect = Noise(kMixerSampleRate, 1, 0.3);
    mixer.Play(music, 0.6f, true);
    mixer.Play(Noise(kMixerSampleRate, 1, 2.0), 0.4f, true);
    std::vector<float> out(2 * 800);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 10 == 0) mixer.Play(effect);
        mixer.Mix(out.data(), 800);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_GameFrame);

// Decoding and resampling the longest sound the game loads (the level music, 22.05 kHz).
void BM_DecodeLevelMusic(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = synth::RenderWav(*synth::FindSound("music_level"));
    for (auto _ : state) {
        auto clip = SoundClip::DecodeWav(bytes, "music_level.wav", nullptr);
        benchmark::DoNotOptimize(clip.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeLevelMusic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

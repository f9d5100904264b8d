// The mixer runs every frame; in steady state it must not touch the heap. This file replaces the
// global operator new for the whole test program to count allocations while a flag is up.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
}  // namespace

void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC cannot see that this operator new is malloc underneath.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(MixerAllocation, SteadyStateFramesDoNotAllocate) {
    Mixer mixer;
    NullAudioOutput null(mixer);
    const std::shared_ptr<const AudioClip> effect =
        AudioClip::FromSamples("effect", kMixerSampleRate, 1, std::vector<float>(4800, 0.3f));
    const std::shared_ptr<const AudioClip> music =
        AudioClip::FromSamples("music", 22050, 2, std::vector<float>(44100, 0.1f));
    std::vector<float> out(2 * 1024);

    gAllocations = 0;
    gCounting = true;
    const VoiceId loop = mixer.Play(music, 0.5f, true);
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 5 == 0) {
            const VoiceId id = mixer.Play(effect, 0.8f);
            mixer.SetMute(id, frame % 10 == 0);
        }
        if (frame % 60 == 0) mixer.Pause(loop);
        if (frame % 60 == 30) mixer.Resume(loop);
        mixer.SetVolume(loop, 0.5f + 0.001f * (frame % 100));
        if (frame % 2) mixer.Mix(out.data(), 800);
        else null.Update(1.0 / 60);
    }
    mixer.StopAll();
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(MixerAllocation, CounterSeesAllocations) {
    // Guards the test above: the replaced operator new really is the one in use.
    gAllocations = 0;
    gCounting = true;
    auto* p = new std::vector<int>(100);
    gCounting = false;
    delete p;
    EXPECT_GE(gAllocations.load(), 2);
}

}  // namespace
}  // namespace engine

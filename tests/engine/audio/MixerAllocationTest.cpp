// The mixer runs every frame; in steady state it must not touch the heap (counted by the test
// program's replaced operator new).
#include <gtest/gtest.h>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"
#include "tests/support/AllocationCounter.h"

namespace engine {
namespace {

TEST(MixerAllocation, SteadyStateFramesDoNotAllocate) {
    Mixer mixer;
    NullAudioOutput null(mixer);
    const std::shared_ptr<const SoundClip> effect =
        SoundClip::FromSamples("effect", kMixerSampleRate, 1, std::vector<float>(4800, 0.3f));
    const std::shared_ptr<const SoundClip> music =
        SoundClip::FromSamples("music", 22050, 2, std::vector<float>(44100, 0.1f));
    std::vector<float> out(2 * 1024);

    const long allocationsBefore = sd::alloc::Count();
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
        else null.Advance(1.0 / 60);
    }
    mixer.StopAll();
    const long allocations = sd::alloc::Count() - allocationsBefore;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST(MixerAllocation, CounterSeesAllocations) {
    // Guards the test above: the replaced operator new really is the one in use.
    // volatile: the compiler may drop a new whose result is never used
    static std::vector<int>* volatile sink;
    const long allocationsBefore = sd::alloc::Count();
    sink = new std::vector<int>(100);
    const long allocations = sd::alloc::Count() - allocationsBefore;
    delete sink;
    EXPECT_GE(allocations, 2);
}

}  // namespace
}  // namespace engine

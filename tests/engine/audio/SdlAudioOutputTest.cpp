// Runs against SDL's own "dummy" driver, which consumes queued sound in real time without any
// hardware, and against a driver name that does not exist to exercise the fallback.
#include "engine/audio/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::shared_ptr<const SoundClip> Tone(double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kMixerSampleRate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 50) % 2 ? 0.2f : -0.2f;
    return SoundClip::FromSamples("tone", kMixerSampleRate, 1, std::move(s));
}

TEST(SdlAudioOutput, FallsBackToTheNullOutputWithOneLogLine) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    Mixer mixer;
    std::unique_ptr<AudioOutput> output = SdlAudioOutput::Open(mixer);
    ASSERT_TRUE(output);
    EXPECT_FALSE(output->HasDevice());
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("playing without sound"));

    // Voices still move on as frames pass.
    const VoiceId id = mixer.Play(Tone(0.1));
    output->Advance(0.05);
    EXPECT_NEAR(mixer.Time(id), 0.05, 1e-9);
    output->Advance(0.06);
    EXPECT_FALSE(mixer.Exists(id));
}

// The output opened on the dummy driver, with the log of the opening kept.
class SdlAudioOnDummyDriver : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        output = SdlAudioOutput::Open(mixer);
        ASSERT_TRUE(output);
        ASSERT_TRUE(output->HasDevice()) << (log.Lines().empty() ? "" : log.Lines()[0]);
        sdl = dynamic_cast<SdlAudioOutput*>(output.get());
        ASSERT_NE(sdl, nullptr);
    }
    // Advances once a frame for 0.4 s of real time, checking the queue after each.
    void RunForFourTenthsOfASecond() {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(400)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            output->Advance(kFrame);
            EXPECT_LE(sdl->QueuedFrames(), sdl->TargetFrames(kFrame));
        }
    }
    LogCapture log;
    Mixer mixer;
    std::unique_ptr<AudioOutput> output;
    SdlAudioOutput* sdl = nullptr;
};

TEST_F(SdlAudioOnDummyDriver, QueueTargetIsThreeFramesWithinItsLimits) {
    EXPECT_EQ(sdl->TargetFrames(kFrame), 2400);  // three frames of 800 samples
    EXPECT_EQ(sdl->TargetFrames(0.0), static_cast<int>(SdlAudioOutput::kMinQueueSeconds * kMixerSampleRate));
    EXPECT_EQ(sdl->TargetFrames(2.0), static_cast<int>(SdlAudioOutput::kMaxQueueSeconds * kMixerSampleRate));
}

TEST_F(SdlAudioOnDummyDriver, QueueNeverGrowsPastItsTarget) {
    mixer.Play(Tone(0.1));
    mixer.Play(Tone(0.25), 0.5f, true);
    output->Advance(kFrame);
    EXPECT_LE(sdl->QueuedFrames(), 2400);
    RunForFourTenthsOfASecond();
}

TEST_F(SdlAudioOnDummyDriver, VoicesAdvanceAtTheDevicePace) {
    const VoiceId shortOne = mixer.Play(Tone(0.1));
    const VoiceId loop = mixer.Play(Tone(0.25), 0.5f, true);
    output->Advance(kFrame);
    // What was queued is exactly what the voices moved on by.
    EXPECT_NEAR(mixer.Time(shortOne), 2400.0 / kMixerSampleRate, 1e-9);
    RunForFourTenthsOfASecond();
    // 0.4 s of device time has passed: the 0.1 s one-shot has ended, the loop plays on.
    EXPECT_FALSE(mixer.Exists(shortOne));
    EXPECT_TRUE(mixer.IsPlaying(loop));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace engine

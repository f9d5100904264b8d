/*
 * Checks how SoundClip::FromSamples describes or refuses raw samples, and how ResampleLinear
 * changes their rate. The refusal tests fix both ways a reason is reported: into the caller's
 * string when one is passed, and as a log line when it is null. The resampling tests work on
 * interleaved float vectors directly, without a clip, and compare exact values, output lengths and
 * the error against a true sine.
 */
#include "engine/audio/SoundClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(SoundClip, FromSamplesDescribesTheSamplesGiven) {
    std::string error;
    // 96000 samples over 2 channels make 48000 frames, which at 48000 Hz last exactly 1.0 s.
    auto clip = SoundClip::FromSamples("tone", 48000, 2, std::vector<float>(96000, 0.25f), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frames(), 48000);
    EXPECT_DOUBLE_EQ(clip->Length(), 1.0);
}

TEST(SoundClip, FromSamplesRefusesBadInput) {
    struct Case {
        const char* what;
        int rate;
        int channels;
        std::vector<float> samples;
        const char* message;
    };
    const Case cases[] = {
        {"no channels", 48000, 0, {0.0f}, "0 channels"},
        {"three channels", 48000, 3, {0, 0, 0}, "3 channels"},
        {"rate zero", 0, 1, {0.0f}, "sample rate 0 Hz"},
        {"half a stereo frame", 48000, 2, {0, 0, 0}, "not whole stereo frames"},
        {"not a number", 48000, 1, {0.0f, std::numeric_limits<float>::quiet_NaN()}, "sample 1 is not a finite"},
        {"infinite", 48000, 1, {std::numeric_limits<float>::infinity()}, "not a finite"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SoundClip::FromSamples("bad", c.rate, c.channels, c.samples, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("'bad'"), std::string::npos) << "the message names the clip: " << error;
    }
}

TEST(SoundClip, RefusalWithoutErrorStringIsLoggedOnce) {
    LogCapture log;
    EXPECT_FALSE(SoundClip::FromSamples("bad", 48000, 5, {}, nullptr));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("5 channels"));
}

TEST(ResampleLinear, InterpolatesBetweenFrames) {
    // Doubling the rate puts a midpoint between every pair; the last frame is held.
    EXPECT_EQ(ResampleLinear(std::vector<float>{0, 1, 2, 3}, 1, 1000, 2000),
              (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3}));
    // Halving keeps every other frame.
    EXPECT_EQ(ResampleLinear(std::vector<float>{0, 1, 2, 3, 4, 5}, 1, 2000, 1000), (std::vector<float>{0, 2, 4}));
    // Stereo channels stay apart.
    EXPECT_EQ(ResampleLinear(std::vector<float>{0, 10, 1, 20}, 2, 1000, 2000),
              (std::vector<float>{0, 10, 0.5f, 15, 1, 20, 1, 20}));
}

TEST(ResampleLinear, LengthFollowsTheRateRatio) {
    const std::vector<float> second(44100, 0.0f);
    EXPECT_EQ(ResampleLinear(second, 1, 44100, 48000).size(), 48000u);
    EXPECT_EQ(ResampleLinear(second, 1, 44100, 22050).size(), 22050u);
    // 3 * 48000 / 44100 is about 3.27, and the fractional frame adds no output.
    EXPECT_EQ(ResampleLinear(std::vector<float>(3, 0.0f), 1, 44100, 48000).size(), 3u);
}

TEST(ResampleLinear, SineStaysASine) {
    const int from = 44100, to = 48000;
    std::vector<float> in(from / 10);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>(std::sin(2 * M_PI * 441.0 * i / from));
    const std::vector<float> out = ResampleLinear(in, 1, from, to);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(to / 10));
    double worst = 0;
    // The last output is left out: frame 4799 falls at source position 4409.08, past the last
    // input frame 4409, so it is held and not interpolated.
    for (std::size_t j = 0; j + 1 < out.size(); ++j)
        worst = std::max(worst, std::abs(out[j] - std::sin(2 * M_PI * 441.0 * j / to)));
    // Linear interpolation of this tone is off by at most about (2 * pi * 441 / 44100)^2 / 8, or
    // 0.0005, so the limit leaves a fourfold margin.
    EXPECT_LT(worst, 2e-3);
}

}  // namespace
}  // namespace engine

/*
 * Checks samples before they become a clip, and converts samples between rates. FromSamples is the
 * gate: the Ogg decoder ends in it, and the constructor behind it checks nothing. Its tests run in
 * a fixed order, since a later one divides by a value that an earlier one vouches for.
 * ResampleLinear stands apart, working on plain samples and reporting no errors.
 */
#include "engine/audio/SoundClip.h"

#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::shared_ptr<SoundClip> Refuse(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    else Log::Error(message);
    return nullptr;
}

}  // namespace

// Frames() divides by channels_ and Length() by sampleRate_, so neither may be zero; FromSamples
// makes sure of that.
SoundClip::SoundClip(std::string clipName, int sampleRate, int channels, std::vector<float> samples)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    name = std::move(clipName);
}

std::shared_ptr<SoundClip> SoundClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples, std::string* error) {
    const std::string what = "SoundClip '" + name + "': ";
    if (channels != 1 && channels != 2)
        return Refuse(error, what + "has " + std::to_string(channels) +
                                 " channels; only mono and stereo are supported");
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        return Refuse(error, what + "sample rate " + std::to_string(sampleRate) +
                                 " Hz is outside " + std::to_string(kMinSampleRate) + "-" +
                                 std::to_string(kMaxSampleRate) + " Hz");
    // channels is 1 or 2 by now, so the remainder is defined and just an odd stereo count fails,
    // such as 5 samples. An empty vector passes every check and gives a clip of length 0.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        return Refuse(error, what + std::to_string(samples.size()) +
                                 " samples are not whole stereo frames");
    if (samples.size() > kMaxSamples)
        return Refuse(error, what + "is too long (" + std::to_string(samples.size()) +
                                 " samples, limit " + std::to_string(kMaxSamples) + ")");
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (!std::isfinite(samples[i]))
            return Refuse(error, what + "sample " + std::to_string(i) + " is not a finite number");
    return std::shared_ptr<SoundClip>(
        new SoundClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::vector<float> ResampleLinear(std::span<const float> samples, int channels, int fromRate,
                                  int toRate) {
    assert(channels == 1 || channels == 2);
    assert(fromRate > 0 && toRate > 0);
    const auto inFrames = static_cast<std::int64_t>(samples.size()) / channels;
    if (fromRate == toRate || inFrames == 0)
        return std::vector<float>(samples.begin(), samples.begin() + inFrames * channels);

    // Adding half the divisor rounds to nearest: 10 frames from 22050 to 48000 Hz give (480000 +
    // 11025) / 22050 = 22.
    const std::int64_t outFrames = (inFrames * toRate + fromRate / 2) / fromRate;
    std::vector<float> out(static_cast<std::size_t>(std::max<std::int64_t>(outFrames, 1) * channels));
    const std::int64_t last = inFrames - 1;
    for (std::int64_t j = 0; j < static_cast<std::int64_t>(out.size()) / channels; ++j) {
        // Source position j * from / to, split exactly into a frame and a fraction.
        const std::int64_t num = j * fromRate;
        // When the rate goes up, the final positions pass the last input frame, and clamping both
        // neighbours holds its value. For 2 frames from 1000 to 2000 Hz, j = 3 gives 3000 / 2000 =
        // 1, so i0 and i1 are both 1.
        const std::int64_t i0 = std::min(num / toRate, last);
        const std::int64_t i1 = std::min(i0 + 1, last);
        const float frac = static_cast<float>(num - (num / toRate) * toRate) / toRate;
        for (int c = 0; c < channels; ++c) {
            const float a = samples[static_cast<std::size_t>(i0 * channels + c)];
            const float b = samples[static_cast<std::size_t>(i1 * channels + c)];
            out[static_cast<std::size_t>(j * channels + c)] = a + (b - a) * frac;
        }
    }
    return out;
}

}  // namespace engine

#pragma once
// A decoded sound. The samples never change once made, so any number of voices may share a clip.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"

namespace engine {

// The rate the mixer and the SDL device run at; clips are resampled to it on load.
inline constexpr int kMixerSampleRate = 48000;

// An Asset so scenes can name clips by path; Asset is a bare base, so this layer still needs
// nothing else of the scene layer.
class SoundClip : public Asset {
public:
    static constexpr int kMinSampleRate = 1000;
    static constexpr int kMaxSampleRate = 384000;
    // About five minutes of 48 kHz stereo: far above any clip the game ships, and a bound on what
    // a broken or hostile file can make us allocate.
    static constexpr std::size_t kMaxSamples = std::size_t{1} << 25;
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;

    // Takes interleaved samples (channels 1 or 2, values nominally in [-1, 1]). Refuses a bad
    // channel count or rate, a count that is not whole frames, or a sample that is not finite.
    // On refusal returns null and sets *error; with error == nullptr the reason is logged.
    static std::shared_ptr<SoundClip> FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> samples,
                                                  std::string* error = nullptr);

    // RIFF/WAVE: PCM 8, 16, 24 or 32-bit, float 32 or 64, WAVE_FORMAT_EXTENSIBLE of those; mono or
    // stereo; any rate in [kMinSampleRate, kMaxSampleRate]. The samples are resampled linearly to
    // targetRate. Malformed files are refused the same way as FromSamples.
    static std::shared_ptr<SoundClip> LoadWav(const std::string& path, std::string* error,
                                              int targetRate = kMixerSampleRate);
    // The same from bytes in memory; name stands for the file in messages.
    static std::shared_ptr<SoundClip> DecodeWav(std::span<const std::uint8_t> bytes,
                                                std::string name, std::string* error,
                                                int targetRate = kMixerSampleRate);

    // Ogg Vorbis (speech), decoded whole; the clip keeps the stream's own rate.
    static std::shared_ptr<SoundClip> LoadOgg(const std::string& path, std::string* error);
    static std::shared_ptr<SoundClip> DecodeOgg(std::span<const std::uint8_t> bytes, std::string name,
                                                std::string* error);

    const std::string& Name() const { return name; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    std::int64_t Frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    double Length() const { return static_cast<double>(Frames()) / sampleRate_; }
    // Interleaved: frame f, channel c is Samples()[f * Channels() + c].
    std::span<const float> Samples() const { return samples_; }

private:
    SoundClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

// Linear resampling of interleaved samples. The result has round(frames * toRate / fromRate)
// frames; positions are computed in integers so the result is the same on every machine.
std::vector<float> ResampleLinear(std::span<const float> samples, int channels, int fromRate,
                                  int toRate);

}  // namespace engine

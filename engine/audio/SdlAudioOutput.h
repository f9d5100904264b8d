#pragma once
// The SDL sound device, fed from the main thread with SDL_QueueAudio.
//
// Supports: the default playback device, stereo float at the mixer's rate (SDL converts if the
// hardware differs), a queue kept about three frames deep, fallback to NullAudioOutput.
// Does not: run a callback thread (so the mixer needs no lock), pick a device, capture.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class SdlAudioOutput final : public AudioOutput {
public:
    // Queue depth bounds, in seconds of sound.
    static constexpr double kMinQueueSeconds = 0.025;
    static constexpr double kMaxQueueSeconds = 0.125;
    static constexpr double kQueueFrames = 3.0;  // game frames of sound kept queued

    // Opens the default device for the mixer. When SDL audio cannot start or no device opens,
    // logs one line and returns a NullAudioOutput, so the game plays on silently.
    static std::unique_ptr<AudioOutput> Open(Mixer& mixer);

    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Tops the device queue up to TargetFrames for a frame of this length. Voices move on by what
    // is rendered, so they follow what is heard: after a long stall they resume where the sound
    // stopped rather than skipping ahead.
    void Advance(double realDeltaTime) override;
    bool HasDevice() const override { return true; }

    int QueuedFrames() const;
    int TargetFrames(double realDeltaTime) const;

private:
    SdlAudioOutput(Mixer& mixer, std::uint32_t device);

    Mixer& mixer_;
    std::uint32_t device_;
    bool lost_ = false;  // the device failed; voices advance as with the null output
    std::vector<float> buffer_;  // sized once for the deepest queue
};

}  // namespace engine

#pragma once
// Where the mixer's voices go. The engine owns one output and calls Advance once per frame on the
// main thread with the frame's unscaled delta time; game time scale never slows sound.
#include "engine/audio/Mixer.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Advance(double realDeltaTime) = 0;
    // True when samples reach a sound device.
    virtual bool HasDevice() const = 0;
};

// Headless runs and machines without a device: voices advance in real time and are never heard.
class NullAudioOutput final : public AudioOutput {
public:
    explicit NullAudioOutput(Mixer& mixer) : mixer_(mixer) {}
    void Advance(double realDeltaTime) override { mixer_.Advance(realDeltaTime); }
    bool HasDevice() const override { return false; }

private:
    Mixer& mixer_;
};

}  // namespace engine

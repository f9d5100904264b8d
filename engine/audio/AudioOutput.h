#pragma once
// Where the mixer's voices go. The engine owns one output and calls Update once per frame on the
// main thread with the frame's unscaled delta time; game time scale never slows sound.
#include "engine/audio/Mixer.h"

namespace engine {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void Update(double unscaledDeltaTime) = 0;
    // True when samples reach a sound device.
    virtual bool HasDevice() const = 0;
};

// Headless runs and machines without a device: voices advance in real time and are never heard.
class NullAudioOutput final : public AudioOutput {
public:
    explicit NullAudioOutput(Mixer& mixer) : mixer_(mixer) {}
    void Update(double unscaledDeltaTime) override { mixer_.Advance(unscaledDeltaTime); }
    bool HasDevice() const override { return false; }

private:
    Mixer& mixer_;
};

}  // namespace engine

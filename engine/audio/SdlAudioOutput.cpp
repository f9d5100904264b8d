#include "engine/audio/SdlAudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr int kBytesPerFrame = 2 * static_cast<int>(sizeof(float));
}

std::unique_ptr<AudioOutput> SdlAudioOutput::Open(Mixer& mixer) {
    // Subsystems are reference-counted: each output starts audio and stops it again when done.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: SDL audio did not start (") + SDL_GetError() +
                     "); playing without sound");
        return std::make_unique<NullAudioOutput>(mixer);
    }
    auto fail = [&](const std::string& why) -> std::unique_ptr<AudioOutput> {
        Log::Warning("Audio: " + why + "; playing without sound");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<NullAudioOutput>(mixer);
    };

    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the device itself, but check what it answers anyway.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) return fail(std::string("no sound device opened (") + SDL_GetError() + ")");
    if (have.freq != want.freq || have.format != want.format || have.channels != want.channels) {
        SDL_CloseAudioDevice(device);
        return fail("the sound device offered " + std::to_string(have.freq) + " Hz, " +
                    std::to_string(have.channels) + " channels, format " +
                    std::to_string(have.format) + " instead of stereo float at " +
                    std::to_string(want.freq) + " Hz");
    }
    SDL_PauseAudioDevice(device, 0);
    return std::unique_ptr<AudioOutput>(new SdlAudioOutput(mixer, device));
}

SdlAudioOutput::SdlAudioOutput(Mixer& mixer, std::uint32_t device) : mixer_(mixer), device_(device) {
    const int maxFrames = static_cast<int>(std::ceil(kMaxQueueSeconds * mixer.SampleRate()));
    buffer_.resize(static_cast<std::size_t>(maxFrames) * 2);
}

SdlAudioOutput::~SdlAudioOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioOutput::QueuedFrames() const {
    return static_cast<int>(SDL_GetQueuedAudioSize(device_) / kBytesPerFrame);
}

int SdlAudioOutput::TargetFrames(double realDeltaTime) const {
    const double dt = std::isfinite(realDeltaTime) ? realDeltaTime : 0.0;
    const double seconds = std::clamp(kQueueFrames * dt, kMinQueueSeconds, kMaxQueueSeconds);
    return static_cast<int>(std::ceil(seconds * mixer_.SampleRate()));
}

void SdlAudioOutput::Advance(double realDeltaTime) {
    if (!lost_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        Log::Warning("Audio: the sound device stopped; playing on without sound");
        lost_ = true;
    }
    if (lost_) {
        // Keep voices moving as the null output would, so play goes on the same.
        mixer_.Advance(realDeltaTime);
        return;
    }
    // Only what the device has drained is rendered again, so voices advance at the device's pace
    // and run at most one queue ahead of what is heard.
    int missing = TargetFrames(realDeltaTime) - QueuedFrames();
    const int chunk = static_cast<int>(buffer_.size() / 2);
    while (missing > 0) {
        const int n = std::min(missing, chunk);
        mixer_.Mix(buffer_.data(), n);
        if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(n * kBytesPerFrame)) != 0) {
            Log::Warning(std::string("Audio: queueing sound failed (") + SDL_GetError() +
                         "); playing on without sound");
            lost_ = true;
            return;
        }
        missing -= n;
    }
}

}  // namespace engine

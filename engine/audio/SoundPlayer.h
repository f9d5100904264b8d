#pragma once
// The audio source component over the engine's one mixer. Its state (playing, paused, muted,
// position) lives in the mixer's voices, so the SDL output and the null output read the same.
#include <array>
#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/scene/Reflection.h"

namespace engine {

class AudioOutput;

class SoundPlayer : public Component {
public:
    std::shared_ptr<SoundClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnCreate = true;
    bool mute = false;
    float pitch = 1;  // kept for scenes; the mixer plays at pitch 1

    void Play();
    // Returns the one-shot's voice (null when there is no clip).
    VoiceId PlayOnce(const std::shared_ptr<SoundClip>& c, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();
    void SetMute(bool m);
    void SetVolume(float v);
    // The clip or any one-shot of this source is sounding (paused ones are not).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    double time() const;
    int VoiceCount() const;
    void PlayOnceBound(std::shared_ptr<SoundClip> c) { PlayOnce(c); }  // for event bindings

    void OnActivate() override;
    void OnDeactivate() override;
    void OnRemove() override;
    static void Reflect(TypeBuilder<SoundPlayer>& t);

private:
    static constexpr int kOneShots = 8;
    VoiceId main_;
    std::array<VoiceId, kOneShots> shots_{};
    int nextShot_ = 0;
    bool paused_ = false;
};

// Owns the mixer and the output; advances sound once per frame in real time.
class AudioSystem : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Audio; }
    static AudioSystem& Get();
    Mixer& mixer() { return mixer_; }
    // Headless runs keep the null output; the window layer may switch to the SDL device.
    void UseOutput(std::unique_ptr<AudioOutput> out);
    void EndOfFrame() override;
    void Reset() override;
    static void Install();

private:
    AudioSystem();
    Mixer mixer_;
    std::unique_ptr<AudioOutput> output_;
};

void RegisterAudioTypes();

}  // namespace engine

#pragma once
// The engine's one mixer. Voices are the only audio state there is: the SDL output renders them
// and the null output only advances them, so playing, paused, muted and position read the same
// with or without a sound device.
//
// Main thread only; nothing here locks. Mix and Advance never allocate.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"

namespace engine {

// Generational handle of a voice. Zero means none; a handle whose voice has stopped or finished
// reads as gone even after its slot has been given to a new voice.
struct VoiceId {
    std::uint32_t index = 0;  // slot + 1
    std::uint32_t generation = 0;

    bool IsNull() const { return index == 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

class Mixer {
public:
    static constexpr int kDefaultMaxVoices = 128;

    explicit Mixer(int sampleRate = kMixerSampleRate, int maxVoices = kDefaultMaxVoices);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int SampleRate() const { return sampleRate_; }
    int MaxVoices() const { return static_cast<int>(voices_.size()); }

    // Starts a voice at startTime seconds into the clip. Volume is clamped to [0, 1]. Returns a
    // null id (with one log line) for a null clip, a bad start time or when every voice is busy.
    // Clips at another rate than the mixer's play at their own speed, interpolated.
    VoiceId Play(std::shared_ptr<const SoundClip> clip, float volume = 1.0f, bool loop = false,
                 float startTime = 0.0f);

    // Operations on a null or gone id do nothing and reads answer as for a stopped voice: a
    // finished one-shot is an ordinary thing to be asked about.
    void Stop(VoiceId id);
    void Pause(VoiceId id);
    void Resume(VoiceId id);
    void SetVolume(VoiceId id, float volume);  // clamped to [0, 1]
    void SetMute(VoiceId id, bool muted);      // a muted voice is silent but keeps advancing
    void SetLoop(VoiceId id, bool loop);       // turning loop off lets the current pass finish
    // A one-shot that is the screen's background (music repeated by hand) is ducked as loops are.
    void SetBackground(VoiceId id, bool background);
    // Seconds into the clip, in [0, Length). Outside that range the call is refused and logged.
    void SetTime(VoiceId id, double seconds);

    bool Exists(VoiceId id) const;     // started, and neither stopped nor finished
    bool IsPlaying(VoiceId id) const;  // exists and not paused
    bool IsPaused(VoiceId id) const;
    bool IsMuted(VoiceId id) const;
    bool IsLooping(VoiceId id) const;
    float Volume(VoiceId id) const;
    double Time(VoiceId id) const;  // position in seconds; 0 when gone
    std::shared_ptr<const SoundClip> Clip(VoiceId id) const;

    int ActiveVoiceCount() const { return activeCount_; }
    void StopAll();

    void SetMasterVolume(float volume);  // clamped to [0, 1]
    float MasterVolume() const { return master_; }
    // The gain of looping and background voices (music and other beds), lowered while a voice that
    // must be heard plays over them; clamped to [0, 1].
    void SetDuck(float gain);
    float Duck() const { return duck_; }

    // Moves every unpaused voice on by that much real time, as if it had been heard, and frees the
    // voices that reach their end. The null output calls this once per frame.
    void Advance(double seconds);
    // Renders frames of interleaved stereo float into out and advances every unpaused voice by
    // frames / SampleRate(). A limiter keeps every sample within kLimiterCeiling.
    void Mix(float* out, int frames);
    static constexpr float kLimiterCeiling = 0.89f;  // -1 dB of full scale
    static constexpr float kLimiterReleaseSeconds = 0.25f;
    float LimiterGain() const { return limiterGain_; }
    // Off, samples over full scale are clipped as a plain sum would be (tests compare the two).
    void SetLimiterOn(bool on) { limiterOn_ = on; }
    bool LimiterOn() const { return limiterOn_; }

private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        double position = 0;  // in frames of the clip
        float volume = 1;
        std::uint32_t generation = 1;
        bool active = false;
        bool paused = false;
        bool muted = false;
        bool loop = false;
        bool background = false;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void Free(std::uint32_t slot);
    // Adds the voice into out (or only moves it on when silent); true once it has ended.
    bool MixVoice(Voice& v, float* out, int frames) const;

    int sampleRate_;
    float master_ = 1.0f;
    float limiterGain_ = 1.0f;
    bool limiterOn_ = true;
    float duck_ = 1.0f;
    int activeCount_ = 0;
    bool warnedFull_ = false;
    std::vector<Voice> voices_;
    std::vector<std::uint32_t> freeSlots_;  // used as a stack: the latest freed slot is reused first
};

}  // namespace engine

/*
 * Gives a game object one main voice and a ring of one-shot voices, all played by the mixer that
 * AudioSystem owns. A source keeps only voice ids, and the mixer ignores ids whose voice has
 * ended, so calls here need not check whether a sound is still running. At the end of each frame
 * the system passes the unscaled frame time to the current output.
 */
#include "engine/audio/AudioSource.h"

#include <filesystem>

#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
    static AudioSystem s;
    return s;
}

AudioSystem::AudioSystem() : output_(std::make_unique<NullAudioOutput>(mixer_)) {}

// Passing null goes back to the silent output, so output_ is not left empty and EndOfFrame can use
// it unchecked.
void AudioSystem::UseOutput(std::unique_ptr<AudioOutput> out) {
    output_ = out ? std::move(out) : std::make_unique<NullAudioOutput>(mixer_);
}

void AudioSystem::EndOfFrame() { output_->Update(World::Get().unscaledDeltaTime); }

void AudioSystem::Reset() { mixer_.StopAll(); }

void AudioSystem::Install() { World::Get().AddSystem(&Get()); }

namespace {
Mixer& M() { return AudioSystem::Get().mixer(); }
}  // namespace

// Restarts the main voice and leaves one-shots sounding. The old id is cleared before the clip
// check, so a source without a clip ends up with no main voice.
void AudioSource::Play() {
    M().Stop(main_);
    main_ = {};
    paused_ = false;
    if (!clip) return;
    main_ = M().Play(clip, volume, loop);
    // A new voice starts unmuted, so the source's mute has to be passed on after each start.
    M().SetMute(main_, mute);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!c) {
        Log::Warning("AudioSource.PlayOneShot on '" + name() + "' was called with no clip");
        return;
    }
    // A fixed ring of voices: the oldest one-shot gives way when all are sounding.
    VoiceId& slot = shots_[size_t(nextShot_)];
    nextShot_ = (nextShot_ + 1) % kOneShots;
    // Stopping the slot's old voice first returns it to the mixer, so the new shot has a voice
    // even when the mixer was full, provided the old one was still live.
    M().Stop(slot);
    // The volume is fixed at the start: source volume 0.5 with scale 0.5 plays at 0.25. A later
    // SetVolume does not change it.
    slot = M().Play(c, volume * volumeScale, false);
    M().SetMute(slot, mute);
}

void AudioSource::Stop() {
    M().Stop(main_);
    main_ = {};
    for (VoiceId& v : shots_) { M().Stop(v); v = {}; }
    paused_ = false;
}

void AudioSource::Pause() {
    paused_ = true;
    M().Pause(main_);
    for (VoiceId v : shots_) M().Pause(v);
}

void AudioSource::UnPause() {
    paused_ = false;
    M().Resume(main_);
    for (VoiceId v : shots_) M().Resume(v);
}

void AudioSource::SetMute(bool m) {
    mute = m;
    M().SetMute(main_, m);
    for (VoiceId v : shots_) M().SetMute(v, m);
}

// Affects the main voice only; running one-shots keep the product they started with.
void AudioSource::SetVolume(float v) {
    volume = v;
    M().SetVolume(main_, v);
}

// True while the main voice or a one-shot is live and not paused. VoiceCount below differs in that
// it counts paused voices too.
bool AudioSource::isPlaying() const {
    if (M().IsPlaying(main_)) return true;
    for (VoiceId v : shots_)
        if (M().IsPlaying(v)) return true;
    return false;
}

double AudioSource::time() const { return M().Time(main_); }

int AudioSource::VoiceCount() const {
    int n = M().Exists(main_) ? 1 : 0;
    for (VoiceId v : shots_) n += M().Exists(v) ? 1 : 0;
    return n;
}

// Runs on every enable, not just the first, so a source that was disabled starts its clip again
// from the beginning.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

// Disabling ends one-shots as well as the main voice; otherwise a looping voice would sound on
// with no source to stop it.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("pitch", &AudioSource::pitch);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
    t.Method("UnPause", &AudioSource::UnPause);
    t.Method("PlayOneShot", &AudioSource::PlayOneShotBound);
}

void RegisterAudioTypes() {
    Registry::Get().Register<AudioSource>("AudioSource");
    Assets::Get().RegisterLoader<AudioClip>("audio clip", [](const std::string& name, const std::string& root, std::string& error) -> std::shared_ptr<Asset> {
        std::string path = root + "/" + name + ".wav";
        if (!std::filesystem::exists(path)) {
            error = "audio clip '" + name + "' not found (" + name + ".wav in the assets folder)";
            return nullptr;
        }
        std::string e;
        auto clip = AudioClip::LoadWav(path, &e);
        // On failure the null clip is returned together with the message, which adds the asset
        // name to the decoder's reason.
        if (!clip) error = "audio clip '" + name + "': " + e;
        return clip;
    }, /*anyThread=*/true);  // the decoder touches only the file and the clip
}

}  // namespace engine

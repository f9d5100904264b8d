/*
 * Connects sound players in a scene to one shared mixer. AudioSystem owns the mixer and an output,
 * and the output moves the voices on at the end of each frame. A SoundPlayer holds just voice ids,
 * one main voice and a ring of one-shots, and asks the mixer for their state; ids of finished
 * voices need no cleanup because the mixer ignores them. RegisterAudioTypes adds the player type
 * and the loader that turns asset names into clips.
 */
#include "engine/audio/SoundPlayer.h"

#include <filesystem>

#include "engine/audio/AudioOutput.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
    static AudioSystem s;
    return s;
}

AudioSystem::AudioSystem() : output_(std::make_unique<NullAudioOutput>(mixer_)) {}

// Voices live in the mixer, so they carry over a change of output. The new output must be built on
// this same mixer, or nothing advances its voices; null goes back to the silent one.
void AudioSystem::UseOutput(std::unique_ptr<AudioOutput> out) {
    output_ = out ? std::move(out) : std::make_unique<NullAudioOutput>(mixer_);
}

void AudioSystem::EndOfFrame() { output_->Advance(World::Get().realDeltaTime); }

void AudioSystem::Reset() { mixer_.StopAll(); }

void AudioSystem::Install() { World::Get().AddSystem(&Get()); }

namespace {
Mixer& M() { return AudioSystem::Get().mixer(); }
}  // namespace

// Restarts from the beginning. The old main voice stops even when there is no clip to follow it,
// while one-shots sound on.
void SoundPlayer::Play() {
    M().Stop(main_);
    main_ = {};
    paused_ = false;
    if (!clip) return;
    main_ = M().Play(clip, volume, loop);
    M().SetMute(main_, mute);
}

VoiceId SoundPlayer::PlayOnce(const std::shared_ptr<SoundClip>& c, float volumeScale) {
    if (!c) {
        Log::Warning("SoundPlayer.PlayOnce on '" + name() + "' was called with no clip");
        return {};
    }
    // A fixed ring of voices: the oldest one-shot gives way when all are sounding.
    VoiceId& slot = shots_[size_t(nextShot_)];
    // Slots are taken strictly in turn, so a long shot is cut when its turn comes round, even if
    // later ones have already ended.
    nextShot_ = (nextShot_ + 1) % kOneShots;
    M().Stop(slot);
    // The product is fixed at the start and clamped by the mixer: volume 0.8 with scale 2 gives
    // 1.6 and plays at 1.
    slot = M().Play(c, volume * volumeScale, false);
    M().SetMute(slot, mute);
    return slot;
}

void SoundPlayer::Stop() {
    M().Stop(main_);
    main_ = {};
    for (VoiceId& v : shots_) { M().Stop(v); v = {}; }
    paused_ = false;
}

void SoundPlayer::Pause() {
    paused_ = true;
    M().Pause(main_);
    for (VoiceId v : shots_) M().Pause(v);
}

void SoundPlayer::UnPause() {
    paused_ = false;
    M().Resume(main_);
    for (VoiceId v : shots_) M().Resume(v);
}

// The field is kept as well, because Play and PlayOnce apply it to voices started later.
void SoundPlayer::SetMute(bool m) {
    mute = m;
    M().SetMute(main_, m);
    for (VoiceId v : shots_) M().SetMute(v, m);
}

// Reaches the main voice only; one-shots already sounding keep the volume they started with.
void SoundPlayer::SetVolume(float v) {
    volume = v;
    M().SetVolume(main_, v);
}

// Paused voices do not count here, though VoiceCount includes them.
bool SoundPlayer::isPlaying() const {
    if (M().IsPlaying(main_)) return true;
    for (VoiceId v : shots_)
        if (M().IsPlaying(v)) return true;
    return false;
}

double SoundPlayer::time() const { return M().Time(main_); }

int SoundPlayer::VoiceCount() const {
    int n = M().Exists(main_) ? 1 : 0;
    for (VoiceId v : shots_) n += M().Exists(v) ? 1 : 0;
    return n;
}

void SoundPlayer::OnActivate() {
    if (playOnCreate && clip) Play();
}

void SoundPlayer::OnDeactivate() { Stop(); }
void SoundPlayer::OnRemove() { Stop(); }

void SoundPlayer::Reflect(TypeBuilder<SoundPlayer>& t) {
    t.Field("clip", &SoundPlayer::clip);
    t.Field("volume", &SoundPlayer::volume);
    t.Field("loop", &SoundPlayer::loop);
    t.Field("playOnCreate", &SoundPlayer::playOnCreate);
    t.Field("mute", &SoundPlayer::mute);
    t.Field("pitch", &SoundPlayer::pitch);
    t.Method("Play", &SoundPlayer::Play);
    t.Method("Stop", &SoundPlayer::Stop);
    t.Method("Pause", &SoundPlayer::Pause);
    t.Method("UnPause", &SoundPlayer::UnPause);
    t.Method("PlayOnce", &SoundPlayer::PlayOnceBound);
}

void RegisterAudioTypes() {
    Registry::Get().Register<SoundPlayer>("SoundPlayer");
    Assets::Get().RegisterLoader<SoundClip>("audio clip", [](const std::string& name, const std::string& root, std::string& error) -> std::shared_ptr<Asset> {
        std::string path = root + "/" + name + ".wav";
        // The web page ships its sounds as Ogg Vorbis (its download is what counts there); the
        // desktop keeps WAV at the mixer's rate, which starts faster.
        const bool ogg = !std::filesystem::exists(path) && std::filesystem::exists(root + "/" + name + ".ogg");
        // The Ogg file is used only when no WAV of that name exists.
        if (ogg) path = root + "/" + name + ".ogg";
        if (!ogg && !std::filesystem::exists(path)) {
            error = "audio clip '" + name + "' not found (" + name + ".wav in the assets folder)";
            return nullptr;
        }
        std::string e;
        if (auto clip = ogg ? SoundClip::LoadOgg(path, &e) : SoundClip::LoadWav(path, &e)) return clip;
        // A damaged sound is silence, not a refused scene: the game plays on without it.
        error = "audio clip '" + name + "': " + e + "; it plays as silence";
        // With no samples the clip has length 0 but is still valid, so the caller gets both a clip
        // and an error text.
        return SoundClip::FromSamples(name, kMixerSampleRate, 1, {});
    }, /*anyThread=*/true);  // the decoder touches only the file and the clip
}

}  // namespace engine

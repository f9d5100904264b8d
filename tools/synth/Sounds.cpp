/*
 * Ties each sound's name to its rate, loop flag and recipe, and turns an entry into WAV bytes. A
 * caller takes entries from the whole table or looks one up by name, then hands it to RenderWav,
 * which runs the recipe and encodes the samples. The table is constant with static storage, so
 * pointers and spans into it stay valid for the whole run.
 */
#include "tools/synth/Sounds.h"

#include "tools/synth/WavWriter.h"

namespace synth {
namespace {

// Stored at the mixer's rate (kMixerSampleRate in engine/audio/SoundClip.h), so that a start
// decodes the files as they are and resamples none of them.
constexpr int kEffects = 48000;
constexpr int kMusic = 48000;

constexpr Sound kSounds[] = {
    {"bell", kEffects, false, Bell},
    {"buzzer", kEffects, false, Buzzer},
    {"click", kEffects, false, Click},
    {"right", kEffects, false, Right},
    {"wrong", kEffects, false, Wrong},
    {"complete", kEffects, false, Complete},
    {"fail", kEffects, false, Fail},
    {"celebrate", kEffects, false, Celebrate},
    {"whoosh", kEffects, false, Whoosh},
    {"snap", kEffects, false, Snap},
    {"pop", kEffects, false, Pop},
    {"quiz", kEffects, false, Quiz},
    {"door", kEffects, false, Door},
    {"bus_engine", kEffects, true, BusEngine},
    {"footstep", kEffects, false, Footstep},
    {"eat", kEffects, false, Eat},
    {"pickup", kEffects, false, Pickup},
    {"flush", kEffects, false, Flush},
    {"tap_water", kEffects, true, TapWater},
    {"whistle", kEffects, false, Whistle},
    {"music_menu", kMusic, true, MusicMenu},
    {"music_level", kMusic, true, MusicLevel},
    {"splash_jingle", kEffects, false, SplashJingle},
};

}  // namespace

std::span<const Sound> AllSounds() { return kSounds; }

// The match is exact and case-sensitive; an unknown name gives nullptr, which callers must test.
const Sound* FindSound(std::string_view name) {
    for (const Sound& s : kSounds)
        if (name == s.name) return &s;
    return nullptr;
}

std::vector<std::uint8_t> RenderWav(const Sound& sound) {
    // The recipe and the WAV header must get the same rate, or pitch and length would shift on
    // playback.
    const Samples samples = sound.render(sound.rate);
    return EncodeWav(samples, sound.rate, 1, WavSampleFormat::Pcm16);
}

}  // namespace synth

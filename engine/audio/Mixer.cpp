/*
 * Plays sound clips through a fixed pool of voices and sums them into interleaved stereo. Play
 * takes a free slot and returns an id made of slot and generation; the other calls look the voice
 * up by that id and do nothing, or return a neutral value, once it has ended. Playback moves
 * forward either through Mix, which produces samples, or through Advance, which only moves
 * positions; using both for the same stretch of time would move voices twice. Positions are
 * counted in frames of the clip, not of the mixer.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// NaN needs its own test because std::clamp would pass it through, and it would then spread into
// the whole mix.
float ClampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Times in seconds rarely land exactly on a frame (0.01f * 48000 is 479.99998); a position that
// close to a whole frame is taken as that frame so the voice keeps to the plain copying path.
double SnapToFrame(double position) {
    const double whole = std::nearbyint(position);
    return std::abs(position - whole) < 1e-3 ? whole : position;
}

std::string Seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", s);
    return buf;
}

}  // namespace

Mixer::Mixer(int sampleRate, int maxVoices) : sampleRate_(sampleRate) {
    if (sampleRate < SoundClip::kMinSampleRate || sampleRate > SoundClip::kMaxSampleRate) {
        Log::Error("Mixer: sample rate " + std::to_string(sampleRate) + " Hz is out of range; using " +
                   std::to_string(kMixerSampleRate) + " Hz");
        sampleRate_ = kMixerSampleRate;
    }
    if (maxVoices < 1) {
        Log::Error("Mixer: a voice limit of " + std::to_string(maxVoices) + " is not possible; using " +
                   std::to_string(kDefaultMaxVoices));
        maxVoices = kDefaultMaxVoices;
    }
    voices_.resize(static_cast<std::size_t>(maxVoices));
    freeSlots_.reserve(voices_.size());
    // Pushed in descending order so that Play, which takes from the back, hands out slot 0 first.
    // The test before the decrement lets the unsigned counter stop at zero.
    for (std::uint32_t s = static_cast<std::uint32_t>(voices_.size()); s-- > 0;) freeSlots_.push_back(s);
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const Mixer*>(this)->Find(id));
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    // Ids hold slot + 1, so index 0 means no voice. A reused slot has a newer generation: after a
    // voice in slot 0 ends, its old id still has index 1 but no longer matches.
    if (id.index == 0 || id.index > voices_.size()) return nullptr;
    const Voice& v = voices_[id.index - 1];
    return v.active && v.generation == id.generation ? &v : nullptr;
}

// The slot must be active, or it would enter the free list twice and be given to two sounds.
// Raising the generation invalidates every id already handed out for it.
void Mixer::Free(std::uint32_t slot) {
    Voice& v = voices_[slot];
    assert(v.active);
    v.active = false;
    v.clip.reset();
    // Zero stays out of use so a default VoiceId never matches a live voice.
    if (++v.generation == 0) v.generation = 1;
    freeSlots_.push_back(slot);
    --activeCount_;
    // A slot is free again, so the next time the pool fills up it is worth a new warning.
    warnedFull_ = false;
}

VoiceId Mixer::Play(std::shared_ptr<const SoundClip> clip, float volume, bool loop, float startTime) {
    if (!clip) {
        Log::Error("Mixer.Play: the clip is null; assign a clip before playing");
        return {};
    }
    double start = startTime;
    // Start 0 is accepted even for an empty clip, which is why the length is tested only for
    // positive starts. Other bad times fall back to 0 and the sound still plays.
    if (!std::isfinite(start) || start < 0 || (start > 0 && start >= clip->Length())) {
        Log::Error("Mixer.Play: start time " + Seconds(start) + " is outside clip '" + clip->Name() +
                   "' (" + Seconds(clip->Length()) + "); starting at 0");
        start = 0;
    }
    if (freeSlots_.empty()) {
        if (!warnedFull_)
            Log::Warning("Mixer.Play: all " + std::to_string(voices_.size()) + " voices are busy, '" +
                         clip->Name() + "' not played; stop finished loops or raise the voice limit");
        warnedFull_ = true;
        return {};
    }
    const std::uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    Voice& v = voices_[slot];
    assert(!v.active);
    // Has to come before the clip is moved from on the next line.
    v.position = SnapToFrame(start * clip->SampleRate());
    v.clip = std::move(clip);
    v.volume = ClampVolume(volume);
    // Slots are reused, so each flag is set here; anything left out would carry over from the
    // previous sound.
    v.active = true;
    v.paused = false;
    v.muted = false;
    v.loop = loop;
    v.background = false;
    ++activeCount_;
    return {slot + 1, v.generation};
}

void Mixer::Stop(VoiceId id) {
    if (Find(id)) Free(id.index - 1);
}

void Mixer::StopAll() {
    for (std::uint32_t s = 0; s < voices_.size(); ++s)
        if (voices_[s].active) Free(s);
}

void Mixer::Pause(VoiceId id) {
    if (Voice* v = Find(id)) v->paused = true;
}
void Mixer::Resume(VoiceId id) {
    if (Voice* v = Find(id)) v->paused = false;
}
void Mixer::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) v->volume = ClampVolume(volume);
}
void Mixer::SetMute(VoiceId id, bool muted) {
    if (Voice* v = Find(id)) v->muted = muted;
}
void Mixer::SetLoop(VoiceId id, bool loop) {
    if (Voice* v = Find(id)) v->loop = loop;
}

void Mixer::SetBackground(VoiceId id, bool background) {
    if (Voice* v = Find(id)) v->background = background;
}

void Mixer::SetTime(VoiceId id, double seconds) {
    Voice* v = Find(id);
    if (!v) return;
    // Unlike Play, a bad time leaves the position as it was. Time 0 is refused for an empty clip
    // as well.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= v->clip->Length()) {
        Log::Error("Mixer.SetTime: " + Seconds(seconds) + " is outside clip '" + v->clip->Name() +
                   "' (" + Seconds(v->clip->Length()) + "); use a time inside the clip");
        return;
    }
    v->position = SnapToFrame(seconds * v->clip->SampleRate());
}

bool Mixer::Exists(VoiceId id) const { return Find(id) != nullptr; }
bool Mixer::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    return v && !v->paused;
}
bool Mixer::IsPaused(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->paused;
}
bool Mixer::IsMuted(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->muted;
}
bool Mixer::IsLooping(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->loop;
}
float Mixer::Volume(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->volume : 0.0f;
}
double Mixer::Time(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->position / v->clip->SampleRate() : 0.0;
}
std::shared_ptr<const SoundClip> Mixer::Clip(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? v->clip : nullptr;
}

void Mixer::SetMasterVolume(float volume) { master_ = ClampVolume(volume); }
void Mixer::SetDuck(float gain) { duck_ = ClampVolume(gain); }

// Moves unpaused voices on without producing samples. One-shots that reach the end are freed; the
// mixer's own sample rate plays no part, since positions count clip frames.
void Mixer::Advance(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error("Mixer.Advance: " + Seconds(seconds) + " is not a time step; pass the frame's unscaled delta time");
        return;
    }
    for (std::uint32_t s = 0; s < voices_.size(); ++s) {
        Voice& v = voices_[s];
        if (!v.active || v.paused) continue;
        const auto frames = static_cast<double>(v.clip->Frames());
        v.position = SnapToFrame(v.position + seconds * v.clip->SampleRate());
        if (v.position < frames) continue;
        // The remainder keeps loops in time when a step overshoots: position 250 in a 100-frame
        // loop becomes 50. An empty clip is freed even when looping, as there is nothing to take a
        // remainder by.
        if (v.loop && frames > 0) v.position = std::fmod(v.position, frames);
        else Free(s);
    }
}

// Adds the voice to out and returns true when it has finished, leaving the caller to free it. The
// buffer is filled in runs, each ending at the clip's end or the buffer's end, whichever comes
// first.
bool Mixer::MixVoice(Voice& v, float* out, int frames) const {
    const SoundClip& clip = *v.clip;
    const std::int64_t length = clip.Frames();
    if (length == 0) return true;
    const float* samples = clip.Samples().data();
    const int channels = clip.Channels();
    const int right = channels - 1;  // mono feeds both sides from the same sample
    // Clip frames consumed per output frame: a 24000 Hz clip in a 48000 Hz mixer gives 0.5, so
    // each clip frame spans two output frames.
    const double step = static_cast<double>(clip.SampleRate()) / sampleRate_;
    // Ducking lowers only loops and voices marked as background; other one-shots keep their level.
    const float gain = v.muted ? 0.0f : v.volume * master_ * (v.loop || v.background ? duck_ : 1.0f);
    const auto end = static_cast<double>(length);

    int done = 0;
    while (done < frames) {
        if (v.position >= end) {
            if (!v.loop) return true;
            v.position = std::fmod(v.position, end);
        }
        // Output frames left before the clip's end; each pass below stops there to wrap or finish.
        const double untilEnd = std::ceil((end - v.position) / step);
        const int n = static_cast<int>(std::clamp<double>(untilEnd, 1.0, frames - done));
        float* o = out + 2 * done;
        // Inaudible voices still move on, so unmuting picks up where the sound would have been and
        // one-shots end on time.
        if (gain == 0.0f) {
            v.position += n * step;
            done += n;
            continue;
        }
        // Direct copying needs both a matching rate and a whole-frame position; a fractional
        // position at step 1 would land between samples on each frame and needs the interpolation
        // below.
        if (step == 1.0 && v.position == std::floor(v.position)) {
            // The usual case: the clip was resampled to the mixer rate on load.
            const auto first = static_cast<std::int64_t>(v.position);
            const int run = static_cast<int>(std::min<std::int64_t>(n, length - first));
            const float* s = samples + first * channels;
            for (int k = 0; k < run; ++k, s += channels) {
                o[2 * k] += gain * s[0];
                o[2 * k + 1] += gain * s[right];
            }
            v.position += run;
            done += run;
            continue;
        }
        int k = 0;
        // The extra position test keeps i0 inside the clip if rounding made n one too large; the
        // outer loop then wraps or finishes.
        for (; k < n && v.position < end; ++k) {
            const auto i0 = static_cast<std::int64_t>(v.position);
            const float frac = static_cast<float>(v.position - static_cast<double>(i0));
            const float* a = samples + i0 * channels;
            // Past the last frame a loop reads its first frame and a one-shot fades to silence.
            static constexpr float kSilence[2] = {0.0f, 0.0f};
            const float* b = i0 + 1 < length ? a + channels : (v.loop ? samples : kSilence);
            // Linear interpolation: at position 10.25 the result is three quarters of frame 10
            // plus one quarter of frame 11.
            o[2 * k] += gain * (a[0] + (b[0] - a[0]) * frac);
            o[2 * k + 1] += gain * (a[right] + (b[right] - a[right]) * frac);
            v.position += step;
        }
        done += k;
    }
    // Checked again because the buffer may fill exactly at the clip's end. The one-shot is then
    // freed in this call, and a loop's reported time stays inside the clip.
    if (v.position >= end) {
        if (!v.loop) return true;
        v.position = std::fmod(v.position, end);
    }
    return false;
}

// Overwrites out, which must hold 2 x frames floats. It is cleared first because the voices add to
// it.
void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    assert(out);
    std::fill(out, out + 2 * static_cast<std::size_t>(frames), 0.0f);
    for (std::uint32_t s = 0; s < voices_.size(); ++s) {
        Voice& v = voices_[s];
        if (v.active && !v.paused && MixVoice(v, out, frames)) Free(s);
    }
    // A peak limiter instead of hard clipping: when sounds pile up (the bell, the bus and the
    // music at a day's start) the whole mix is turned down at once to stay under the ceiling,
    // then eases back up over a few tenths of a second.
    if (!limiterOn_) {
        for (float* p = out; p != out + 2 * static_cast<std::size_t>(frames); ++p) *p = std::clamp(*p, -1.0f, 1.0f);
        return;
    }
    // Per-frame share of the gap to full gain that is closed again; after kLimiterReleaseSeconds
    // about 63% of it is gone, whatever the sample rate.
    const float release = 1.0f - std::exp(-1.0f / (kLimiterReleaseSeconds * float(sampleRate_)));
    for (float* p = out; p != out + 2 * static_cast<std::size_t>(frames); p += 2) {
        // The louder side sets one gain for both, so limiting does not shift the stereo balance.
        const float peak = std::max(std::abs(p[0]), std::abs(p[1]));
        limiterGain_ += (1.0f - limiterGain_) * release;
        // Recovery runs first and this check second, so the gain used for this frame already
        // respects the ceiling. The drop is immediate: a peak of 2 at full gain sets the gain to
        // half the ceiling.
        if (peak * limiterGain_ > kLimiterCeiling) limiterGain_ = kLimiterCeiling / peak;
        p[0] = std::clamp(p[0] * limiterGain_, -1.0f, 1.0f);
        p[1] = std::clamp(p[1] * limiterGain_, -1.0f, 1.0f);
    }
}

}  // namespace engine

// The note-based sounds: answer chimes, jingles and the two music loops. Everything is in a
// major key and kept soft; the loops are rendered on circular tracks so they repeat seamlessly.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/synth/Instruments.h"
#include "tools/synth/Sounds.h"

namespace synth {
namespace {

Samples Finish(Track& t, double peak, double fadeOut) {
    Samples s = std::move(t.Data());
    Normalize(s, peak);
    FadeOut(s, t.Rate(), fadeOut);
    return s;
}

Samples FinishLoop(Track& t, double peak) {
    Samples s = std::move(t.Data());
    Normalize(s, peak);
    return s;
}

double Hz(int midi) { return MidiHz(midi); }

// A note of a song, in beats.
struct Note {
    double beat;
    double beats;
    int midi;
};

struct Chord {
    int root;      // bass note
    int tones[3];  // voiced around middle C
};

// Eight bars in 4/4 on circular tracks. Melody and chords are given; bass, pad, arpeggio and
// drums follow from the chords so both loops share one arrangement.
struct Song {
    double bpm;
    const Note* melody;
    std::size_t melodyCount;
    const Chord* chords;  // one per bar
    bool upbeat;          // level music: walking bass, off-beat strums and a soft kick
};

constexpr int kBars = 8;

Samples RenderSong(const Song& song, int rate) {
    const double beat = 60.0 / song.bpm;
    const auto frames = static_cast<std::int64_t>(std::llround(kBars * 4 * beat * rate));
    Track melody(rate, frames, true), bass(rate, frames, true), pad(rate, frames, true),
        comp(rate, frames, true), drums(rate, frames, true);
    Rng rng(song.upbeat ? 101 : 103);

    for (std::size_t i = 0; i < song.melodyCount; ++i) {
        const Note& n = song.melody[i];
        const double at = n.beat * beat, len = n.beats * beat * 0.9;
        if (song.upbeat) {
            Marimba(melody, at, Hz(n.midi), 0.45);
            EPiano(melody, at, len, Hz(n.midi), 0.12);
        } else {
            EPiano(melody, at, len, Hz(n.midi), 0.4);
            // The second half is brighter: a glockenspiel doubles the tune an octave up.
            if (n.beat >= 16) Glock(melody, at, Hz(n.midi + 12), 0.07);
        }
    }

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = song.chords[bar];
        const double bar0 = bar * 4 * beat;
        for (int tone : c.tones) Pad(pad, bar0, 4 * beat * 0.95, Hz(tone), song.upbeat ? 0.05 : 0.09);

        if (song.upbeat) {
            // Root, fifth, octave, fifth: a bouncy walking bass.
            const int walk[4] = {c.root, c.root + 7, c.root + 12, c.root + 7};
            for (int b = 0; b < 4; ++b) Bass(bass, bar0 + b * beat, 0.8 * beat, Hz(walk[b]), 0.35);
            for (int b = 0; b < 4; ++b) {
                // Off-beat ukulele strums, strings a few milliseconds apart.
                const double at = bar0 + (b + 0.5) * beat;
                for (int s = 0; s < 3; ++s) Pluck(comp, at + 0.012 * s, 0.35 * beat, Hz(c.tones[s] + 12), 0.07);
            }
            Kick(drums, bar0, 0.3);
            Kick(drums, bar0 + 2 * beat, 0.25);
            for (int e = 0; e < 8; ++e) Shaker(drums, bar0 + e * 0.5 * beat, e % 2 ? 0.07 : 0.04, rng);
        } else {
            Bass(bass, bar0, 1.8 * beat, Hz(c.root), 0.35);
            Bass(bass, bar0 + 2 * beat, 1.8 * beat, Hz(c.root + 7), 0.3);
            // A music-box arpeggio in eighths, quietly under the tune.
            static constexpr int kPattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
            for (int e = 0; e < 8; ++e)
                Pluck(comp, bar0 + e * 0.5 * beat, 0.45 * beat, Hz(c.tones[kPattern[e]] + 12), 0.06);
            for (int b = 0; b < 4; ++b) Shaker(drums, bar0 + (b + 0.5) * beat, 0.03, rng);
        }
    }

    Track mix(rate, frames, true);
    mix.Mix(melody, 1.0);
    mix.Mix(bass, 0.8);
    mix.Mix(pad, 1.0);
    mix.Mix(comp, 1.0);
    mix.Mix(drums, 1.0);
    return FinishLoop(mix, 0.5);
}

}  // namespace

Samples MusicMenu(int rate) {
    // C major, unhurried: C G Am F C G F G, the last bar leading back to the first.
    static constexpr Note kTune[] = {
        {0, 1, 76}, {1, 0.5, 74}, {1.5, 0.5, 72}, {2, 1, 74}, {3, 1, 76},
        {4, 1, 74}, {5, 1, 71}, {6, 2, 67},
        {8, 1, 72}, {9, 1, 76}, {10, 1.5, 81}, {11.5, 0.5, 79},
        {12, 1, 77}, {13, 1, 76}, {14, 2, 74},
        {16, 1, 76}, {17, 1, 79}, {18, 1, 84}, {19, 1, 79},
        {20, 1, 83}, {21, 0.5, 81}, {21.5, 0.5, 79}, {22, 2, 74},
        {24, 1, 81}, {25, 1, 79}, {26, 1, 77}, {27, 0.5, 76}, {27.5, 0.5, 74},
        {28, 1.5, 74}, {29.5, 0.5, 76}, {30, 1, 74}, {31, 1, 71},
    };
    static constexpr Chord kChords[kBars] = {
        {48, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}},
        {48, {60, 64, 67}}, {43, {59, 62, 67}}, {41, {57, 60, 65}}, {43, {59, 62, 67}},
    };
    return RenderSong({92.0, kTune, std::size(kTune), kChords, false}, rate);
}

Samples MusicLevel(int rate) {
    // G major, bouncier: G Em C D twice, with a marimba tune.
    static constexpr Note kTune[] = {
        {0, 0.5, 71}, {0.5, 0.5, 74}, {1, 1, 79}, {2, 0.5, 78}, {2.5, 0.5, 76}, {3, 1, 74},
        {4, 0.5, 76}, {4.5, 0.5, 79}, {5, 1, 83}, {6, 0.5, 81}, {6.5, 0.5, 79}, {7, 1, 76},
        {8, 1, 76}, {9, 0.5, 72}, {9.5, 0.5, 76}, {10, 1, 79}, {11, 1, 76},
        {12, 1, 78}, {13, 1, 81}, {14, 1.5, 74},
        {16, 0.5, 79}, {16.5, 0.5, 78}, {17, 0.5, 79}, {17.5, 0.5, 83}, {18, 1, 86}, {19, 1, 83},
        {20, 0.5, 79}, {20.5, 0.5, 76}, {21, 0.5, 79}, {21.5, 0.5, 83}, {22, 2, 76},
        {24, 0.5, 72}, {24.5, 0.5, 76}, {25, 0.5, 79}, {25.5, 0.5, 84}, {26, 1, 83}, {27, 1, 79},
        {28, 1, 81}, {29, 1, 78}, {30, 0.5, 76}, {30.5, 0.5, 78}, {31, 1, 74},
    };
    static constexpr Chord kChords[kBars] = {
        {43, {59, 62, 67}}, {40, {59, 64, 67}}, {48, {60, 64, 67}}, {50, {57, 62, 66}},
        {43, {59, 62, 67}}, {40, {59, 64, 67}}, {48, {60, 64, 67}}, {50, {57, 62, 66}},
    };
    return RenderSong({112.0, kTune, std::size(kTune), kChords, true}, rate);
}

Samples Right(int rate) {
    // A rising chime: G, C, E.
    Track t(rate, 1.3);
    Glock(t, 0.00, Hz(79), 0.5);
    Glock(t, 0.09, Hz(84), 0.55);
    Glock(t, 0.18, Hz(88), 0.7);
    EPiano(t, 0.18, 0.4, Hz(72), 0.15);
    EPiano(t, 0.18, 0.4, Hz(76), 0.15);
    return Finish(t, 0.7, 0.3);
}

Samples Wrong(int rate) {
    // A soft "uh-oh": two round notes going down, the second sagging a little.
    Track t(rate, 0.9);
    auto note = [&](double start, double length, int midi, double sag) {
        double phase = 0;
        const std::int64_t first = t.Index(start);
        const auto n = static_cast<std::int64_t>((length + 0.3) * rate);
        for (std::int64_t i = 0; i < n; ++i) {
            const double s = static_cast<double>(i) / rate;
            const double cents = -sag * std::min(1.0, s / length);
            phase += kTwoPi * Hz(midi) * std::pow(2.0, cents / 1200.0) / rate;
            const double v = std::sin(phase) + 0.1 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase);
            t.Add(first + i, Adsr(s, 0.012, 0.15, 0.55, 0.08, length) * v);
        }
    };
    note(0.0, 0.16, 64, 0);
    note(0.2, 0.42, 60, 60);
    return Finish(t, 0.35, 0.1);  // softer than the cheer for a right answer
}

Samples Complete(int rate) {
    // Level complete: a quick C major run up to a ringing chord, about two seconds.
    Track t(rate, 2.1);
    const int run[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        EPiano(t, 0.13 * i, 0.12, Hz(run[i]), 0.35);
        Glock(t, 0.13 * i, Hz(run[i] + 12), 0.12);
    }
    for (int m : {72, 76, 79, 84}) EPiano(t, 0.6, 1.0, Hz(m), 0.22);
    Pluck(t, 0.6, 1.0, Hz(48), 0.5);
    Pluck(t, 0.6, 1.0, Hz(36), 0.3);
    const int sparkle[3] = {88, 91, 96};
    for (int i = 0; i < 3; ++i) Glock(t, 0.62 + 0.08 * i, Hz(sparkle[i]), 0.25);
    return Finish(t, 0.75, 0.4);
}

Samples Fail(int rate) {
    // Level failed, gently: a soft horn stepping down G, F#, F and settling on E.
    Track t(rate, 2.2);
    Brass(t, 0.00, 0.30, Hz(67), 0.5, 0.7);
    Brass(t, 0.38, 0.30, Hz(66), 0.5, 0.7);
    Brass(t, 0.76, 0.30, Hz(65), 0.5, 0.7);
    Brass(t, 1.14, 0.65, Hz(64), 0.55, 0.7);
    Pad(t, 1.14, 0.6, Hz(52), 0.15);
    return Finish(t, 0.6, 0.3);
}

Samples Celebrate(int rate) {
    // Celebration: a sparkling run, a fanfare chord, confetti pops and twinkles.
    Track t(rate, 2.4);
    Rng rng(43);
    const int run[7] = {72, 76, 79, 84, 88, 91, 96};
    for (int i = 0; i < 7; ++i) {
        Glock(t, 0.055 * i, Hz(run[i]), 0.3);
        Marimba(t, 0.055 * i, Hz(run[i] - 12), 0.3);
    }
    for (int m : {72, 76, 79}) Brass(t, 0.42, 0.6, Hz(m), 0.25);
    Pluck(t, 0.42, 0.8, Hz(48), 0.5);
    for (double at : {0.42, 0.58, 0.8}) {
        Biquad bp;
        bp.BandPass(2200, 0.8, rate);
        const std::int64_t first = t.Index(at);
        for (std::int64_t i = 0; i < rate / 10; ++i)
            t.Add(first + i, 0.4 * Perc(static_cast<double>(i) / rate, 0.0003, 0.012) * bp.Process(rng.Signed()));
    }
    static constexpr int kPentatonic[5] = {84, 86, 88, 91, 93};
    for (int i = 0; i < 14; ++i) {
        const double at = 0.5 + 1.4 * i / 14.0 + 0.04 * rng.Uniform();
        const int m = kPentatonic[rng.Next() % 5] + (rng.Uniform() < 0.4 ? 12 : 0);
        Glock(t, at, Hz(m), 0.2 * (1.0 - 0.5 * i / 14.0));
    }
    return Finish(t, 0.75, 0.4);
}

Samples Quiz(int rate) {
    // Quiz start: a playful marimba figure that ends on an open "question" note.
    Track t(rate, 1.6);
    const int figure[4] = {72, 79, 76, 81};
    for (int i = 0; i < 4; ++i) Marimba(t, 0.13 * i, Hz(figure[i]), 0.5);
    Glock(t, 0.55, Hz(86), 0.45);
    EPiano(t, 0.55, 0.5, Hz(74), 0.2);
    EPiano(t, 0.55, 0.5, Hz(81), 0.15);
    return Finish(t, 0.7, 0.3);
}

Samples Pickup(int rate) {
    // A sparkle going up the pentatonic scale.
    Track t(rate, 1.2);
    const int notes[6] = {84, 86, 88, 91, 93, 96};
    for (int i = 0; i < 6; ++i) Glock(t, 0.045 * i, Hz(notes[i]), 0.35 + 0.05 * i);
    return Finish(t, 0.65, 0.3);
}

Samples SplashJingle(int rate) {
    // The splash screen: a harp sweep up two octaves, then a warm C major chord that rings out.
    Track t(rate, 3.0);
    static constexpr int kScale[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int i = 0; i < 15; ++i) Pluck(t, 0.055 * i, 0.6, Hz(60 + 12 * (i / 7) + kScale[i % 7]), 0.25);
    for (int m : {84, 88, 91}) Glock(t, 0.9, Hz(m), 0.35);
    Glock(t, 1.05, Hz(96), 0.3);
    for (int m : {60, 64, 67, 72}) Pad(t, 0.85, 1.4, Hz(m), 0.15);
    for (int m : {72, 76, 79}) EPiano(t, 0.9, 1.3, Hz(m), 0.2);
    Bass(t, 0.9, 1.4, Hz(48), 0.3);
    return Finish(t, 0.75, 0.6);
}

}  // namespace synth

// The everyday sounds: bells, clicks, doors, water, the bus. Mostly filtered noise and
// resonators; the note-based jingles are in Music.cpp.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/synth/Sounds.h"

namespace synth {
namespace {

// Peak level for one-shots: loud enough to read over the music, with headroom for overlaps.
constexpr double kEffectPeak = 0.7;

Samples Finish(Track& t, double peak = kEffectPeak, double fadeOut = 0.01) {
    Samples s = std::move(t.Data());
    Normalize(s, peak);
    FadeIn(s, t.Rate(), 0.0005);
    FadeOut(s, t.Rate(), fadeOut);
    return s;
}

// Renders `seconds` of f(seconds since start) into t.
template <typename F>
void Each(Track& t, double start, double seconds, F&& f) {
    const std::int64_t first = t.Index(start);
    const auto n = static_cast<std::int64_t>(seconds * t.Rate());
    for (std::int64_t i = 0; i < n; ++i) t.Add(first + i, f(static_cast<double>(i) / t.Rate()));
}

// A short burst of band-passed noise: the grain of clicks, crunches and rattles.
void NoiseGrain(Track& t, Rng& rng, double start, double hz, double q, double amp, double tau) {
    Biquad bp;
    bp.BandPass(hz, q, t.Rate());
    Each(t, start, tau * 7 + 0.002, [&](double s) { return amp * Perc(s, 0.0004, tau) * bp.Process(rng.Signed()); });
}

// A rising sine chirp with a fast decay: one water bubble.
void Bubble(Track& t, double start, double hz, double rise, double amp, double tau) {
    double phase = 0;
    const double dt = 1.0 / t.Rate();
    Each(t, start, tau * 6, [&](double s) {
        phase += kTwoPi * hz * (1.0 + (rise - 1.0) * std::min(1.0, s / (tau * 2))) * dt;
        return amp * Perc(s, 0.001, tau) * std::sin(phase);
    });
}

// A sine whose pitch falls from `from` to `to` with time constant tau: thuds and thumps.
void Thump(Track& t, double start, double from, double to, double amp, double tau) {
    double phase = 0;
    const double dt = 1.0 / t.Rate();
    Each(t, start, tau * 7, [&](double s) {
        phase += kTwoPi * (to + (from - to) * std::exp(-s / (tau * 0.5))) * dt;
        return amp * Perc(s, 0.002, tau) * std::sin(phase);
    });
}

}  // namespace

Samples Bell(int rate) {
    // An electric school bell: a hammer striking a small bell about twenty times a second.
    Track t(rate, 3.0);
    struct P { double ratio, gain, tau; };
    const P partials[] = {{1.0, 1.0, 0.7}, {2.32, 0.55, 0.45}, {4.25, 0.3, 0.3}, {6.63, 0.18, 0.18}, {9.38, 0.08, 0.1}};
    const double f0 = 880.0;
    std::vector<Resonator> bank;
    for (const P& p : partials) bank.emplace_back(f0 * p.ratio, p.tau, rate);
    Biquad clank;
    clank.BandPass(3800, 1.2, rate);
    Rng rng(11);
    // Not a whole divisor of the bell's pitch, so strikes do not all land in phase.
    const double strikeHz = 21.7, ringing = 1.5;
    double nextStrike = 0, strength = 1;
    for (std::int64_t i = 0; i < t.Size(); ++i) {
        const double s = static_cast<double>(i) / rate;
        double hit = 0;
        if (s < ringing && s >= nextStrike) {
            strength = 0.8 + 0.2 * rng.Uniform();
            hit = strength;
            nextStrike += 1.0 / strikeHz;
        }
        double v = 0;
        for (std::size_t p = 0; p < bank.size(); ++p) v += partials[p].gain * bank[p].Process(hit);
        const double sinceStrike = std::fmod(s, 1.0 / strikeHz);
        const double clack = s < ringing ? Perc(sinceStrike, 0.0003, 0.0015) * strength : 0;
        t.Add(i, v + 0.6 * clank.Process(clack * rng.Signed()));
    }
    return Finish(t, kEffectPeak, 0.3);
}

Samples Buzzer(int rate) {
    // A wrong-answer buzzer, kept round and not harsh: two detuned square-ish tones, low-passed.
    Track t(rate, 0.65);
    Biquad lp;
    lp.LowPass(2000, 0.7, rate);
    Each(t, 0, 0.65, [&](double s) {
        double v = 0;
        for (double f : {146.0, 152.5})
            for (int n = 1; n * f < 5000; n += 2) v += std::sin(kTwoPi * n * f * s) / n;
        return Adsr(s, 0.012, 0.2, 0.85, 0.05, 0.55) * lp.Process(v);
    });
    // Quiet: a wrong answer is a gentle hint, never a telling-off (about as loud as the music).
    return Finish(t, 0.35);
}

Samples Click(int rate) {
    Track t(rate, 0.05);
    Rng rng(3);
    Each(t, 0, 0.05, [&](double s) {
        return Perc(s, 0.0005, 0.004) * (std::sin(kTwoPi * 1700 * s) + 0.5 * std::sin(kTwoPi * 3100 * s));
    });
    NoiseGrain(t, rng, 0, 4500, 0.8, 0.5, 0.0008);
    return Finish(t, 0.6, 0.005);
}

Samples Whoosh(int rate) {
    // Band-passed noise whose centre rises and falls with the level, like air moving past.
    const double length = 0.9;
    Track t(rate, length);
    Rng rng(5);
    Biquad bp, body;
    body.LowPass(500, 0.7, rate);
    Each(t, 0, length, [&](double s) {
        const double u = s / length;
        const double env = u < 0.4 ? std::pow(std::sin(0.5 * kPi * u / 0.4), 2)
                                   : std::pow(std::cos(0.5 * kPi * (u - 0.4) / 0.6), 2);
        bp.BandPass(350 + 2600 * env, 1.3, rate);
        const double n = rng.Signed();
        return env * (bp.Process(n) + 0.4 * body.Process(n));
    });
    return Finish(t, 0.6, 0.02);
}

Samples Snap(int rate) {
    // A puzzle piece clicking into place: a woody tock with a tiny click on top.
    Track t(rate, 0.15);
    Rng rng(7);
    Each(t, 0, 0.15, [&](double s) {
        return Perc(s, 0.0003, 0.012) * (std::sin(kTwoPi * 1150 * s) + 0.6 * std::sin(kTwoPi * 2350 * s)) +
               0.5 * Perc(s, 0.0005, 0.02) * std::sin(kTwoPi * 210 * s);
    });
    NoiseGrain(t, rng, 0, 3200, 1.0, 0.6, 0.002);
    return Finish(t);
}

Samples Pop(int rate) {
    // A balloon pop for children: a crisp burst with a little upward blip rather than a bang.
    Track t(rate, 0.3);
    Rng rng(13);
    NoiseGrain(t, rng, 0, 1800, 0.7, 1.0, 0.02);
    double phase = 0;
    Each(t, 0, 0.25, [&](double s) {
        phase += kTwoPi * (500 + 900 * std::min(1.0, s / 0.05)) / rate;
        return 0.5 * Perc(s, 0.001, 0.035) * std::sin(phase);
    });
    Thump(t, 0, 140, 70, 0.4, 0.04);
    return Finish(t);
}

Samples Door(int rate) {
    // The bus door: a pneumatic hiss, then the door thuds home and rattles.
    Track t(rate, 1.1);
    Rng rng(17);
    Biquad hp, bp;
    hp.HighPass(1500, 0.7, rate);
    bp.BandPass(4500, 0.7, rate);
    Each(t, 0, 0.9, [&](double s) { return 0.7 * Adsr(s, 0.015, 0.25, 0.35, 0.12, 0.45) * bp.Process(hp.Process(rng.Signed())); });
    Thump(t, 0.5, 130, 80, 1.0, 0.07);
    Biquad lp;
    lp.LowPass(600, 0.7, rate);
    Each(t, 0.5, 0.2, [&](double s) { return 0.6 * Perc(s, 0.001, 0.03) * lp.Process(rng.Signed()); });
    for (double at : {0.52, 0.56, 0.61}) NoiseGrain(t, rng, at, 2500, 2.0, 0.3, 0.006);
    return Finish(t, kEffectPeak, 0.05);
}

Samples BusEngine(int rate) {
    // A diesel idling. Every periodic part makes whole cycles in the loop, and the noise is
    // crossfaded over the seam, so it repeats without a click.
    const double loop = 2.0, overlap = 0.25;
    Track t(rate, loop + overlap);
    Rng rng(19);
    const double f0 = 31.0;  // firing rate; 62 cycles per loop
    double phases[24];
    for (double& p : phases) p = kTwoPi * rng.Uniform();
    Biquad rumble, hiss;
    rumble.LowPass(250, 0.7, rate);
    hiss.BandPass(1200, 1.0, rate);
    Each(t, 0, loop + overlap, [&](double s) {
        double v = 0;
        for (int n = 1; n <= 24; ++n) {
            const double h = n * f0;
            const double formant = 1.0 + 1.5 * std::exp(-std::pow((h - 160.0) / 60.0, 2));
            v += std::pow(n, -0.7) * formant * std::sin(kTwoPi * h * s + phases[n - 1]);
        }
        const double wobble = 1.0 + 0.12 * std::sin(kTwoPi * 4.0 * s);  // 8 cycles per loop
        const double noise = rng.Signed();
        return wobble * (0.25 * v + 1.2 * rumble.Process(noise)) + 0.05 * hiss.Process(noise);
    });
    Samples s = CrossfadeLoop(t.Data(), static_cast<std::int64_t>(std::llround(loop * rate)));
    Normalize(s, 0.6);
    return s;
}

Samples Footstep(int rate) {
    // A child's shoe on a school floor: a soft low thud and a short scuff.
    Track t(rate, 0.2);
    Rng rng(23);
    Thump(t, 0, 110, 60, 1.0, 0.03);
    Biquad lp;
    lp.LowPass(1500, 0.7, rate);
    Each(t, 0.002, 0.18, [&](double s) { return 0.5 * Perc(s, 0.004, 0.03) * lp.Process(rng.Signed()); });
    NoiseGrain(t, rng, 0.001, 3000, 1.5, 0.15, 0.004);
    return Finish(t, 0.6);
}

Samples Eat(int rate) {
    // Two crunchy bites: clusters of tiny noise grains, densest at the start of each bite.
    Track t(rate, 0.7);
    Rng rng(29);
    for (double bite : {0.0, 0.32}) {
        Thump(t, bite, 180, 120, 0.3, 0.03);
        for (int g = 0; g < 22; ++g) {
            const double u = rng.Uniform();
            const double at = bite + 0.15 * u * u;
            const double amp = (0.35 + 0.65 * rng.Uniform()) * (1.0 - 0.6 * u);
            NoiseGrain(t, rng, at, rng.Range(1500, 4500), 1.2, amp, rng.Range(0.003, 0.009));
        }
    }
    return Finish(t, kEffectPeak, 0.02);
}

Samples Flush(int rate) {
    // The handle clunks, water rushes, and it gurgles away.
    const double length = 3.0;
    Track t(rate, length);
    Rng rng(31);
    Thump(t, 0, 160, 120, 0.5, 0.02);
    NoiseGrain(t, rng, 0, 2000, 1.5, 0.4, 0.005);
    Biquad rush, body;
    body.LowPass(300, 0.7, rate);
    Each(t, 0.15, length - 0.15, [&](double s) {
        const double env = s < 0.25 ? std::pow(std::sin(0.5 * kPi * s / 0.25), 2)
                           : s < 1.5 ? 1.0
                                     : std::pow(std::cos(0.5 * kPi * std::min(1.0, (s - 1.5) / 1.3)), 2);
        rush.BandPass(800 + 400 * std::sin(kTwoPi * 0.7 * s) - 250 * std::min(1.0, s / 2.5), 0.9, rate);
        const double n = rng.Signed();
        return env * (rush.Process(n) + 0.6 * body.Process(n));
    });
    for (int b = 0; b < 34; ++b) {
        const double u = std::sqrt(rng.Uniform());  // more bubbles towards the end
        Bubble(t, 1.1 + 1.6 * u, rng.Range(250, 700), 1.6, rng.Range(0.12, 0.3), 0.02);
    }
    return Finish(t, kEffectPeak, 0.2);
}

Samples TapWater(int rate) {
    // A running tap: hiss, the splash in the basin and small bubbles, made into a seamless loop.
    const double loop = 2.0, overlap = 0.3;
    Track t(rate, loop + overlap);
    Rng rng(37);
    Biquad hiss, splash;
    hiss.BandPass(3000, 0.6, rate);
    splash.BandPass(900, 1.0, rate);
    Each(t, 0, loop + overlap, [&](double s) {
        const double n = rng.Signed();
        const double swell = 1.0 + 0.15 * std::sin(kTwoPi * 1.5 * s);  // 3 cycles per loop
        return swell * (0.35 * hiss.Process(n) + 0.5 * splash.Process(rng.Signed()));
    });
    for (int b = 0; b < 70; ++b)
        Bubble(t, rng.Range(0, loop + overlap - 0.05), rng.Range(1200, 3200), 1.3, rng.Range(0.05, 0.12), 0.006);
    Samples s = CrossfadeLoop(t.Data(), static_cast<std::int64_t>(std::llround(loop * rate)));
    Normalize(s, 0.5);
    return s;
}

Samples Whistle(int rate) {
    // A sports whistle, "tweet-tweeet": the pea makes the pitch and level trill.
    Track t(rate, 1.0);
    Rng rng(41);
    Biquad breath;
    breath.BandPass(2900, 4.0, rate);
    auto blast = [&](double start, double length) {
        double phase = 0;
        Each(t, start, length + 0.1, [&](double s) {
            const double trill = std::sin(kTwoPi * 24.0 * s);
            phase += kTwoPi * 2900.0 * (1.0 + 0.025 * trill) / rate;
            const double tone = std::sin(phase) + 0.15 * std::sin(2 * phase);
            return Adsr(s, 0.025, 0.2, 0.9, 0.03, length) * ((1.0 + 0.35 * trill) * tone + 0.25 * breath.Process(rng.Signed()));
        });
    };
    blast(0.0, 0.16);
    blast(0.28, 0.6);
    return Finish(t, 0.6, 0.02);
}

}  // namespace synth

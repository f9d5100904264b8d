#include "tools/synth/Instruments.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace synth {
namespace {

// A decaying sine partial as a rotating phasor: one complex multiply per sample instead of a
// sin and an exp. Starts at phase 0; tau <= 0 means no decay.
class Phasor {
public:
    Phasor(double hz, double gain, double tau, int rate) : gain_(gain) {
        const double r = tau > 0 ? std::exp(-1.0 / (tau * rate)) : 1.0;
        const double w = kTwoPi * hz / rate;
        cr_ = r * std::cos(w);
        ci_ = r * std::sin(w);
    }
    double Next() {
        const double v = gain_ * im_;
        const double re = re_ * cr_ - im_ * ci_;
        im_ = re_ * ci_ + im_ * cr_;
        re_ = re;
        return v;
    }

private:
    double gain_, cr_ = 1, ci_ = 0, re_ = 1, im_ = 0;
};

// Partials of a note, leaving out those that would fold back below Nyquist.
struct Partials {
    std::vector<Phasor> list;
    int rate;
    void Add(double hz, double gain, double tau) {
        if (hz < 0.45 * rate) list.emplace_back(hz, gain, tau, rate);
    }
    double Next() {
        double v = 0;
        for (Phasor& p : list) v += p.Next();
        return v;
    }
};

// Calls f(seconds since start) for `seconds` of samples in order, fading the last 30 ms so a
// cut tail never clicks.
template <typename F>
void Render(Track& t, double start, double seconds, F&& f) {
    const std::int64_t first = t.Index(start);
    const auto n = static_cast<std::int64_t>(seconds * t.Rate());
    const auto fade = static_cast<std::int64_t>(0.03 * t.Rate());
    for (std::int64_t i = 0; i < n; ++i) {
        double v = f(static_cast<double>(i) / t.Rate());
        if (n - i < fade) v *= static_cast<double>(n - i) / fade;
        t.Add(first + i, v);
    }
}

// Raised-cosine onset, 1 afterwards.
double Onset(double s, double attack) { return s < attack ? 0.5 - 0.5 * std::cos(kPi * s / attack) : 1.0; }

// 1 while held, then an exponential release.
double Release(double s, double length, double tau) { return s > length ? std::exp(-(s - length) / tau) : 1.0; }

}  // namespace

void Glock(Track& t, double start, double hz, double amp) {
    Partials p{{}, t.Rate()};
    p.Add(hz, 1.0, 0.6);
    p.Add(hz * 2.76, 0.3, 0.2);
    p.Add(hz * 5.40, 0.12, 0.08);
    p.Add(hz * 8.93, 0.05, 0.04);
    Render(t, start, 3.5, [&](double s) { return amp * Onset(s, 0.001) * p.Next(); });
}

void Marimba(Track& t, double start, double hz, double amp) {
    Partials p{{}, t.Rate()};
    p.Add(hz, 1.0, 0.32);
    p.Add(hz * 4.0, 0.35, 0.05);
    p.Add(hz * 9.9, 0.12, 0.012);
    Render(t, start, 2.2, [&](double s) { return amp * Onset(s, 0.0015) * p.Next(); });
}

void EPiano(Track& t, double start, double length, double hz, double amp) {
    Phasor carrier(hz, 1.0, 0, t.Rate());
    Partials tine{{}, t.Rate()};
    tine.Add(hz * 7.0, 0.06, 0.05);
    Render(t, start, length + 1.0, [&](double s) {
        // The modulation index falls faster than the level: bright at the strike, mellow after.
        const double index = 1.4 * std::exp(-s / 0.35) + 0.25;
        const double phase = kTwoPi * hz * s;
        const double fm = std::sin(phase + index * carrier.Next());
        const double env = Onset(s, 0.004) * std::exp(-s / 1.1) * Release(s, length, 0.15);
        return amp * (env * fm + tine.Next());
    });
}

void Pluck(Track& t, double start, double length, double hz, double amp) {
    Partials p{{}, t.Rate()};
    for (int n = 1; n <= 10; ++n) {
        // Plucked a third of the way along; higher harmonics die away sooner.
        const double gain = std::abs(std::sin(n * kPi * 0.3)) / n;
        p.Add(hz * n, gain, 1.0 / (1.2 + 0.6 * (n - 1) * (n - 1)));
    }
    Render(t, start, length + 0.6, [&](double s) {
        return amp * Onset(s, 0.002) * Release(s, length, 0.1) * p.Next();
    });
}

void Bass(Track& t, double start, double length, double hz, double amp) {
    Partials body{{}, t.Rate()}, thump{{}, t.Rate()};
    body.Add(hz, 1.0, 0);
    body.Add(hz * 2, 0.3, 0);
    body.Add(hz * 3, 0.1, 0);
    thump.Add(hz * 4, 0.2, 0.03);
    Render(t, start, length + 0.4, [&](double s) {
        return amp * Adsr(s, 0.008, 0.25, 0.6, 0.07, length) * (body.Next() + thump.Next());
    });
}

void Pad(Track& t, double start, double length, double hz, double amp) {
    Partials p{{}, t.Rate()};
    for (double cents : {-7.0, 0.0, 7.0}) {
        const double f = hz * std::pow(2.0, cents / 1200.0);
        for (int n = 1; n <= 6; ++n) p.Add(f * n, std::pow(n, -1.6) / 3.0, 0);
    }
    Render(t, start, length + 2.0, [&](double s) {
        return amp * Adsr(s, 0.35, 1.0, 0.8, 0.5, length) * p.Next();
    });
}

void Brass(Track& t, double start, double length, double hz, double amp, double brightness) {
    Render(t, start, length + 0.5, [&](double s) {
        const double env = Adsr(s, 0.04, 0.3, 0.75, 0.1, length);
        // Louder is brighter, as with a real horn.
        const double index = 0.3 + brightness * env;
        const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.5 * s) * std::min(1.0, s / 0.3);
        const double phase = kTwoPi * hz * vibrato * s;
        return amp * env * std::sin(phase + index * std::sin(phase));
    });
}

void Kick(Track& t, double start, double amp) {
    double phase = 0;
    const double dt = 1.0 / t.Rate();
    Render(t, start, 0.45, [&](double s) {
        phase += kTwoPi * (48.0 + 80.0 * std::exp(-s / 0.035)) * dt;
        return amp * Perc(s, 0.002, 0.12) * std::sin(phase);
    });
}

void Shaker(Track& t, double start, double amp, Rng& rng) {
    Biquad hp;
    hp.HighPass(std::min(6000.0, 0.4 * t.Rate()), 0.7, t.Rate());
    Render(t, start, 0.12, [&](double s) { return amp * Perc(s, 0.004, 0.025) * hp.Process(rng.Signed()); });
}

}  // namespace synth

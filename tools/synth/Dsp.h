#pragma once
// Building blocks for the sounds: a deterministic noise source, a buffer to render into,
// envelopes, filters and the finishing steps (normalise, fade, make a seamless loop).
#include <cstdint>
#include <vector>

namespace synth {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

using Samples = std::vector<float>;

double MidiHz(double note);

// xorshift64*: the same numbers on every machine, unlike the standard distributions.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint64_t Next();
    double Uniform();                            // [0, 1)
    double Signed() { return 2.0 * Uniform() - 1.0; }  // [-1, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

private:
    std::uint64_t state_;
};

// A mono buffer being rendered. A circular track wraps what is written past its end to its
// start, so notes that ring over the end of a loop carry on at its beginning without a seam.
class Track {
public:
    Track(int rate, double seconds, bool circular = false);
    Track(int rate, std::int64_t frames, bool circular);

    int Rate() const { return rate_; }
    std::int64_t Size() const { return static_cast<std::int64_t>(data_.size()); }
    double Seconds() const { return static_cast<double>(data_.size()) / rate_; }
    std::int64_t Index(double seconds) const;
    void Add(std::int64_t i, double v);
    Samples& Data() { return data_; }
    const Samples& Data() const { return data_; }
    // Mixes another track of the same rate in at gain.
    void Mix(const Track& other, double gain);

private:
    int rate_;
    bool circular_;
    Samples data_;
};

// Seconds since the note began -> gain. Attack is a raised-cosine rise; the rest exponential.
double Adsr(double t, double attack, double decay, double sustain, double release, double gate);
// A struck sound: short rise, then exponential decay with time constant tau.
double Perc(double t, double attack, double tau);
// Smooth 0..1..0 hump over [0, length].
double Hump(double t, double length);

// RBJ biquad; coefficients may be changed while running (for sweeps).
class Biquad {
public:
    void LowPass(double hz, double q, int rate);
    void HighPass(double hz, double q, int rate);
    void BandPass(double hz, double q, int rate);  // 0 dB at the centre
    double Process(double x);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Two-pole resonator: rings at hz with decay time constant tau when struck.
class Resonator {
public:
    Resonator(double hz, double tau, int rate);
    double Process(double x);

private:
    double c1_, c2_, gain_;
    double y1_ = 0, y2_ = 0;
};

void Normalize(Samples& s, double peak);
void FadeIn(Samples& s, int rate, double seconds);
void FadeOut(Samples& s, int rate, double seconds);
// Turns loopFrames + overlap rendered frames into a seamless loop of loopFrames: the overlap past
// the end is crossfaded (equal power) into the beginning.
Samples CrossfadeLoop(const Samples& rendered, std::int64_t loopFrames);

}  // namespace synth

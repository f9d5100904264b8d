/*
 * Supplies the arithmetic under the synthesised sounds: pitch, repeatable noise, gain envelopes,
 * filters and finishing steps. Sound code shapes noise or sines sample by sample with an envelope,
 * often through a filter, and sums the result into a Track, whose sample vector the finishing
 * functions then work on. Biquad and Resonator remember their latest outputs, so each signal needs
 * its own object, fed with consecutive samples in order. The envelopes keep no state and can be
 * evaluated at any time.
 */
#include "tools/synth/Dsp.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace synth {

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// The state must not be zero, because the shifts and xors would keep it zero for good. The
// multiplication scrambles only the returned value and is not fed back.
std::uint64_t Rng::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
// stays below 1.
double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

Track::Track(int rate, double seconds, bool circular)
    : Track(rate, static_cast<std::int64_t>(std::llround(seconds * rate)), circular) {}

// Holds at least one frame, so the modulo in Add never divides by zero.
Track::Track(int rate, std::int64_t frames, bool circular)
    : rate_(rate), circular_(circular), data_(static_cast<std::size_t>(std::max<std::int64_t>(frames, 1))) {}

std::int64_t Track::Index(double seconds) const { return std::llround(seconds * rate_); }

void Track::Add(std::int64_t i, double v) {
    const std::int64_t n = Size();
    // The result of % takes the sign of i, hence the added n: with n = 100, i = -1 gives -1, then
    // 99.
    if (circular_) i = ((i % n) + n) % n;
    else if (i < 0 || i >= n) return;
    data_[static_cast<std::size_t>(i)] += static_cast<float>(v);
}

void Track::Mix(const Track& other, double gain) {
    assert(other.rate_ == rate_);
    for (std::int64_t i = 0; i < other.Size(); ++i) Add(i, other.data_[static_cast<std::size_t>(i)] * gain);
}

// The release starts from the level held() has at the gate, so a note let go during its attack
// does not jump: attack 0.1 and gate 0.05 release from 0.5.
double Adsr(double t, double attack, double decay, double sustain, double release, double gate) {
    if (t < 0) return 0;
    auto held = [&](double u) {
        if (u < attack) return 0.5 - 0.5 * std::cos(kPi * u / attack);
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-6));
    };
    if (t < gate) return held(t);
    return held(gate) * std::exp(-(t - gate) / std::max(release, 1e-6));
}

double Perc(double t, double attack, double tau) {
    if (t < 0) return 0;
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / tau);
}

double Hump(double t, double length) {
    if (t <= 0 || t >= length) return 0;
    const double s = std::sin(kPi * t / length);
    return s * s;
}

// Leaves the sample history alone, which lets a sweep change coefficients between samples without
// restarting the filter.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void Biquad::LowPass(double hz, double q, int rate) {
    // The clamp keeps the frequency below half the rate, where sin(w) and the damping term a would
    // fall to zero.
    const double w = kTwoPi * std::min(hz, 0.45 * rate) / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::HighPass(double hz, double q, int rate) {
    const double w = kTwoPi * std::min(hz, 0.45 * rate) / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

void Biquad::BandPass(double hz, double q, int rate) {
    const double w = kTwoPi * std::min(hz, 0.45 * rate) / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    Set(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

Resonator::Resonator(double hz, double tau, int rate) {
    // The per-sample decay: after tau seconds, or tau * rate samples, the ringing is down to 1/e.
    const double r = std::exp(-1.0 / (tau * rate));
    const double w = kTwoPi * hz / rate;
    c1_ = 2 * r * std::cos(w);
    c2_ = -r * r;
    gain_ = std::sin(w);  // a unit impulse then rings at unit amplitude
}

double Resonator::Process(double x) {
    const double y = c1_ * y1_ + c2_ * y2_ + gain_ * x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void Normalize(Samples& s, double peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // Silence stays as it is instead of being divided by zero.
    if (m <= 0) return;
    const auto g = static_cast<float>(peak / m);
    for (float& v : s) v *= g;
}

void FadeIn(Samples& s, int rate, double seconds) {
    const auto n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < n; ++i) s[i] *= static_cast<float>(static_cast<double>(i) / n);
}

void FadeOut(Samples& s, int rate, double seconds) {
    const auto n = std::min<std::size_t>(s.size(), static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < n; ++i) s[s.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / n);
}

Samples CrossfadeLoop(const Samples& rendered, std::int64_t loopFrames) {
    assert(loopFrames > 0 && static_cast<std::int64_t>(rendered.size()) >= loopFrames);
    // At 1000 frames a second, 2250 rendered frames and a 2000 frame loop leave an overlap of 250.
    // It must not exceed loopFrames, the size of out.
    const std::int64_t overlap = static_cast<std::int64_t>(rendered.size()) - loopFrames;
    Samples out(rendered.begin(), rendered.begin() + loopFrames);
    for (std::int64_t i = 0; i < overlap; ++i) {
        // The tail that ran past the end fades out while the true beginning fades in, so the
        // last frame of the loop leads straight into the first.
        const double w = 0.5 * kPi * static_cast<double>(i) / static_cast<double>(overlap);
        const auto k = static_cast<std::size_t>(i);
        // At i = 0 the weights are 0 and 1, so out begins with the frame rendered right after its
        // last one.
        out[k] = static_cast<float>(rendered[k] * std::sin(w) +
                                    rendered[static_cast<std::size_t>(loopFrames + i)] * std::cos(w));
    }
    return out;
}

}  // namespace synth

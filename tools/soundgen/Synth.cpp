/*
 * Computes sample values from time, phase and filter state and sums them into a Buffer. Tone hands
 * its work to Sweep, which multiplies an oscillator by a Pluck envelope; NoiseHit shapes filtered
 * noise with the same envelope. Both write through Buffer::Add, directly or by way of AddPanned,
 * so wrapping and bounds checks sit in one place. Writes add to what is already there, so voices
 * can overlap. A StateVariable needs Set before Step and carries its state from one Step to the
 * next.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>

namespace gpr::soundgen {

double Oscillator(Wave wave, double phase) {
    // floor, unlike a cast, also brings negative phases into range: -0.25 becomes 0.75.
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(2.0 * kPi * p);
        case Wave::Square:
            return p < 0.5 ? 1.0 : -1.0;
        case Wave::Saw:
            return 2.0 * p - 1.0;
        case Wave::Triangle:
            return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    }
    return 0.0;
}

double Pulse(double phase, double duty) {
    double p = phase - std::floor(phase);
    return p < duty ? 1.0 : -1.0;
}

double Pluck(double t, double attack, double decay) {
    if (t < 0.0)
        return 0.0;
    // An attack of 0 never divides by zero: t is at least 0 here, so the decay branch is taken.
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

double Adsr(double t, double length, double attack, double decay, double sustain, double release) {
    if (t < 0.0)
        return 0.0;
    auto held = [&](double u) {
        if (u < attack)
            return u / attack;
        if (u < attack + decay)
            return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < length)
        return held(t);
    double r = t - length;
    // The release starts from the level reached at length, so a short note does not jump: length
    // 0.05 with attack 0.1 fades from 0.5. A release of 0 returns before the division.
    return r >= release ? 0.0 : held(length) * (1.0 - r / release);
}

double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

void StateVariable::Set(double cutoff, double resonance, double rate) {
    // tan grows without bound towards half the sample rate; the clamp stops short of it, at 9922.5
    // Hz for a rate of 22050.
    const double g = std::tan(kPi * std::clamp(cutoff, 10.0, rate * 0.45) / rate);
    k_ = 2.0 * (1.0 - std::clamp(resonance, 0.0, 0.95));
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void StateVariable::Step(double in) {
    const double v3 = in - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The state changes only after v1 and v2 are both worked out, since each needs the old values.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    low = v2;
    band = v1;
    high = in - k_ * v1 - v2;
}

OnePole::OnePole(double cutoff, double rate) : k_(1.0 - std::exp(-2.0 * kPi * cutoff / rate)) {}

Buffer::Buffer(double seconds, int rate, int channels, bool circular)
    : frames_(std::max(1L, std::lround(seconds * rate))),
      rate_(rate),
      channels_(channels == 2 ? 2 : 1),
      circular_(circular) {
    s_.assign(static_cast<size_t>(frames_ * channels_), 0.0);
}

void Buffer::Add(long i, double v, int c) {
    // % keeps the sign of a negative index, hence the second step: frame -1 of 100 becomes 99. The
    // constructor's minimum of one frame keeps the divisor above zero.
    if (circular_)
        i = ((i % frames_) + frames_) % frames_;
    if (i < 0 || i >= frames_)
        return;
    if (c >= 0 && c < channels_) {
        At(i, c) += v;
        return;
    }
    for (int k = 0; k < channels_; ++k)
        At(i, k) += v;
}

void Buffer::AddPanned(long i, double v, double pan) {
    if (channels_ == 1) {
        Add(i, v);
        return;
    }
    const double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    // Constant power, scaled so a centred sound keeps its level in each channel.
    Add(i, v * std::cos(a) * std::sqrt(2.0), 0);
    Add(i, v * std::sin(a) * std::sqrt(2.0), 1);
}

void Tone(Buffer& b, double start, double length, Wave wave, double amp, double hz, double attack,
          double decay) {
    Sweep(b, start, length, wave, amp, hz, hz, attack, decay);
}

void Sweep(Buffer& b, double start, double length, Wave wave, double amp, double hz0, double hz1,
           double attack, double decay) {
    const long first = b.FrameAt(start);
    const long count = b.FrameAt(length);
    const double rate = b.rate();
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        double t = i / rate;
        // Equal times give equal ratios: 200 to 800 Hz passes 400 halfway. Both frequencies must
        // be above zero.
        double hz = hz0 * std::pow(hz1 / hz0, t / length);
        b.Add(first + i, amp * Pluck(t, attack, decay) * Oscillator(wave, phase));
        // Summing the phase step by step keeps the wave continuous while the frequency changes.
        phase += hz / rate;
    }
}

void NoiseHit(Buffer& b, Noise& rng, double start, double length, double amp, double cutoff,
              bool highPass, double attack, double decay, double pan) {
    const long first = b.FrameAt(start);
    const long count = b.FrameAt(length);
    StateVariable f;
    f.Set(cutoff, 0.1, b.rate());
    for (long i = 0; i < count; ++i) {
        // One noise value is drawn per frame even where Add drops the result, so rng advances by
        // the length alone.
        f.Step(rng.Next());
        double v = highPass ? f.high : f.low;
        b.AddPanned(first + i, amp * Pluck(i / static_cast<double>(b.rate()), attack, decay) * v,
                    pan);
    }
}

}  // namespace gpr::soundgen

// The building blocks every generated sound is made of: deterministic noise, oscillators,
// envelopes, filters and a buffer that can wrap round (for loops), mono or stereo. Everything is
// computed in double precision from fixed seeds, so a sound comes out the same on every machine.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace gpr::soundgen {

inline constexpr double kPi = 3.14159265358979323846;

// Deterministic noise (xorshift32) in [-1, 1).
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }
    // Uniform in [0, 1).
    double Unit() { return 0.5 * (Next() + 1.0); }
    // Uniform integer in [0, n).
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Unit() * n) % n; }

  private:
    uint32_t state_;
};

enum class Wave { Sine, Square, Saw, Triangle };

// One cycle of a waveform at phase (cycles; only the fraction counts).
double Oscillator(Wave wave, double phase);
// A pulse wave of the given duty cycle (0..1).
double Pulse(double phase, double duty);

// Linear attack, then exponential decay with the given time constant (seconds).
double Pluck(double t, double attack, double decay);
// Attack, decay to a sustain level, hold until length, then release; all in seconds.
double Adsr(double t, double length, double attack, double decay, double sustain, double release);

double NoteHz(double midi);

// State-variable filter in trapezoidal form (stable at any cutoff): low-, band- and high-pass
// outputs of one input.
class StateVariable {
  public:
    // cutoff in Hz, resonance 0 (none) .. 0.95 (sharp).
    void Set(double cutoff, double resonance, double rate);
    void Step(double in);
    double low = 0.0;
    double band = 0.0;
    double high = 0.0;

  private:
    double a1_ = 1.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double k_ = 2.0;
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

// One-pole low-pass (cutoff in Hz).
class OnePole {
  public:
    OnePole(double cutoff, double rate);
    double Step(double in) {
        y_ += k_ * (in - y_);
        return y_;
    }

  private:
    double k_;
    double y_ = 0.0;
};

// A sound being built, channels interleaved. A circular buffer wraps everything written past
// its end back to the start, so notes ringing across the seam of a loop continue at its
// beginning.
class Buffer {
  public:
    Buffer(double seconds, int rate, int channels = 1, bool circular = false);
    long frames() const { return frames_; }
    int rate() const { return rate_; }
    int channels() const { return channels_; }
    bool circular() const { return circular_; }
    // Adds v to channel c at frame i (both channels of a stereo buffer when c < 0).
    void Add(long i, double v, int c = -1);
    // Adds v at frame i panned between left (-1) and right (+1), constant power.
    void AddPanned(long i, double v, double pan);
    double& At(long i, int c) { return s_[static_cast<size_t>(i * channels_ + c)]; }
    double At(long i, int c) const { return s_[static_cast<size_t>(i * channels_ + c)]; }
    std::vector<double>& samples() { return s_; }
    const std::vector<double>& samples() const { return s_; }
    long FrameAt(double seconds) const { return std::lround(seconds * rate_); }

  private:
    std::vector<double> s_;
    long frames_;
    int rate_;
    int channels_;
    bool circular_;
};

// Adds a tone with a fixed frequency and a pluck envelope (mono buffers; stereo: centre).
void Tone(Buffer& b, double start, double length, Wave wave, double amp, double hz, double attack,
          double decay);
// Adds a tone whose frequency slides from hz0 to hz1 exponentially over the length.
void Sweep(Buffer& b, double start, double length, Wave wave, double amp, double hz0, double hz1,
           double attack, double decay);
// Adds noise through a state-variable filter (low-pass when highPass is false), with a pluck
// envelope.
void NoiseHit(Buffer& b, Noise& rng, double start, double length, double amp, double cutoff,
              bool highPass, double attack, double decay, double pan = 0.0);

}  // namespace gpr::soundgen

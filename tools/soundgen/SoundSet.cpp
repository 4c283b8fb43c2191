#include "tools/soundgen/SoundSet.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace gpr::soundgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

// Deterministic noise (xorshift32), the same on every machine.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed != 0 ? seed : 1u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

  private:
    uint32_t state_;
};

enum class Wave { Sine, Square, Saw, Triangle };

double Oscillator(Wave wave, double phase) {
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

// Percussive envelope: linear attack, exponential decay with the given time constant.
double Pluck(double t, double attack, double decay) {
    if (t < 0.0)
        return 0.0;
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}

double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A sound being built; loops wrap everything written past the end back to the start.
struct Buffer {
    std::vector<double> s;
    bool circular = false;

    explicit Buffer(double seconds, bool loop = false)
        : s(static_cast<size_t>(std::lround(seconds * kRate)), 0.0), circular(loop) {}
    size_t size() const { return s.size(); }
    void Add(long i, double v) {
        long n = static_cast<long>(s.size());
        if (circular)
            i = ((i % n) + n) % n;
        if (i >= 0 && i < n)
            s[static_cast<size_t>(i)] += v;
    }
};

// A note with a sliding frequency: freq(t) in Hz, amplitude amp × envelope(t).
void Note(Buffer& b, double start, double length, Wave wave, double amp,
          const std::function<double(double)>& freq,
          const std::function<double(double)>& envelope) {
    long first = std::lround(start * kRate);
    long count = std::lround(length * kRate);
    double phase = 0.0;
    for (long i = 0; i < count; ++i) {
        double t = i / kRate;
        b.Add(first + i, amp * envelope(t) * Oscillator(wave, phase));
        phase += freq(t) / kRate;
    }
}

void Tone(Buffer& b, double start, double length, Wave wave, double amp, double hz, double attack,
          double decay) {
    Note(
        b, start, length, wave, amp, [hz](double) { return hz; },
        [=](double t) { return Pluck(t, attack, decay); });
}

// Noise through a one-pole low-pass (cutoff in Hz), shaped by an envelope.
void NoiseBurst(Buffer& b, Noise& rng, double start, double length, double amp, double cutoff,
                const std::function<double(double)>& envelope) {
    long first = std::lround(start * kRate);
    long count = std::lround(length * kRate);
    double k = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
    double y = 0.0;
    for (long i = 0; i < count; ++i) {
        y += k * (rng.Next() - y);
        b.Add(first + i, amp * envelope(i / kRate) * y);
    }
}

// Scales the peak to level and converts; short fades keep one-shots free of clicks.
std::vector<int16_t> Finish(const Buffer& b, double level) {
    double peak = 0.0;
    for (double v : b.s)
        peak = std::max(peak, std::fabs(v));
    double gain = peak > 0.0 ? level / peak : 0.0;
    size_t n = b.size();
    size_t fade = b.circular ? 0 : std::min<size_t>(n / 4, static_cast<size_t>(0.004 * kRate));
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        double v = b.s[i] * gain;
        if (i < fade)
            v *= static_cast<double>(i) / fade;
        if (n - 1 - i < fade)
            v *= static_cast<double>(n - 1 - i) / fade;
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return out;
}

// Engine: a bright saw-like stack, since the truck plays it at pitches of about 0.1 to 0.5;
// every partial completes whole cycles in the loop, so the seam is silent.
std::vector<int16_t> EngineLoop() {
    const double length = 0.5;
    Buffer b(length, true);
    Noise rng(7);
    const double f0 = 300.0;     // 150 cycles per loop
    const double firing = 50.0;  // 25 pulses per loop
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double v = 0.0;
        for (int k = 1; k <= 8; ++k)
            v += std::sin(2.0 * kPi * f0 * k * t) / k;
        double pulse = 0.6 + 0.4 * std::pow(0.5 + 0.5 * std::sin(2.0 * kPi * firing * t), 3.0);
        b.s[i] = v * pulse;
    }
    // Rumble: low-passed noise, filtered twice round the loop so it joins at the seam.
    double k = 1.0 - std::exp(-2.0 * kPi * 900.0 / kRate);
    double y = 0.0;
    std::vector<double> noise(b.size());
    for (double& n : noise)
        n = rng.Next();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < b.size(); ++i) {
            y += k * (noise[i] - y);
            if (pass == 1)
                b.s[i] += 0.35 * y;
        }
    }
    return Finish(b, 0.7);
}

std::vector<int16_t> Coin() {
    Buffer b(0.32);
    Tone(b, 0.0, 0.08, Wave::Square, 0.5, NoteHz(83), 0.002, 0.05);
    Tone(b, 0.07, 0.25, Wave::Square, 0.5, NoteHz(88), 0.002, 0.09);
    return Finish(b, 0.6);
}

// A can taken: a glug of fuel, two low notes sliding up, apart from the coin's bright ping.
std::vector<int16_t> Fuel() {
    Buffer b(0.36);
    Note(
        b, 0.0, 0.14, Wave::Triangle, 0.7, [](double t) { return 220.0 + 900.0 * t; },
        [](double t) { return Pluck(t, 0.004, 0.06); });
    Note(
        b, 0.12, 0.24, Wave::Triangle, 0.7, [](double t) { return 330.0 + 1100.0 * t; },
        [](double t) { return Pluck(t, 0.004, 0.08); });
    return Finish(b, 0.6);
}

std::vector<int16_t> Crash() {
    Buffer b(0.9);
    Noise rng(11);
    NoiseBurst(b, rng, 0.0, 0.9, 1.0, 2500.0, [](double t) { return Pluck(t, 0.003, 0.18); });
    Note(
        b, 0.0, 0.5, Wave::Sine, 0.9, [](double t) { return 120.0 - 70.0 * t; },
        [](double t) { return Pluck(t, 0.004, 0.12); });
    // Rattling debris after the hit.
    for (int i = 0; i < 6; ++i) {
        double at = 0.12 + 0.09 * i + 0.013 * (i % 3);
        NoiseBurst(b, rng, at, 0.06, 0.35 / (1 + i * 0.4), 5000.0,
                   [](double t) { return Pluck(t, 0.001, 0.015); });
    }
    return Finish(b, 0.85);
}

std::vector<int16_t> Win() {
    Buffer b(1.3);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        double len = i == 3 ? 0.85 : 0.3;
        Tone(b, 0.12 * i, len, Wave::Square, 0.3, NoteHz(notes[i]), 0.004, i == 3 ? 0.35 : 0.12);
        Tone(b, 0.12 * i, len, Wave::Sine, 0.3, NoteHz(notes[i] - 12), 0.004, 0.2);
    }
    return Finish(b, 0.7);
}

std::vector<int16_t> Explosion() {
    Buffer b(1.4);
    Noise rng(23);
    NoiseBurst(b, rng, 0.0, 1.4, 1.0, 700.0, [](double t) { return Pluck(t, 0.01, 0.35); });
    NoiseBurst(b, rng, 0.0, 0.3, 0.6, 4000.0, [](double t) { return Pluck(t, 0.002, 0.05); });
    Note(
        b, 0.0, 0.9, Wave::Sine, 0.8, [](double t) { return 70.0 - 35.0 * t; },
        [](double t) { return Pluck(t, 0.01, 0.3); });
    return Finish(b, 0.9);
}

std::vector<int16_t> Lost() {
    Buffer b(1.3);
    const int notes[] = {67, 64, 60};
    for (int i = 0; i < 3; ++i) {
        double start = 0.25 * i;
        double hz = NoteHz(notes[i]);
        bool last = i == 2;
        Note(
            b, start, last ? 0.8 : 0.3, Wave::Triangle, 0.5,
            [hz, last](double t) { return last ? hz * (1.0 - 0.06 * t) : hz; },
            [last](double t) { return Pluck(t, 0.01, last ? 0.35 : 0.15); });
    }
    return Finish(b, 0.7);
}

// Slow-motion whoosh: a pitch sweep over filtered noise, down when entering, up when leaving.
std::vector<int16_t> SlowMotion(bool entering) {
    const double length = 0.7;
    Buffer b(length);
    Noise rng(entering ? 31u : 37u);
    double from = entering ? 900.0 : 180.0;
    double to = entering ? 180.0 : 900.0;
    auto env = [length](double t) { return std::sin(kPi * std::clamp(t / length, 0.0, 1.0)); };
    Note(
        b, 0.0, length, Wave::Sine, 0.6,
        [=](double t) { return from * std::pow(to / from, t / length); }, env);
    NoiseBurst(b, rng, 0.0, length, 0.5, entering ? 1500.0 : 2500.0, env);
    return Finish(b, 0.6);
}

// Metal against metal: inharmonic partials over a noise click; variant picks the sizes.
std::vector<int16_t> CarImpact(int variant) {
    Buffer b(0.45);
    Noise rng(41u + static_cast<uint32_t>(variant));
    double base = 180.0 + 70.0 * variant;
    const double ratios[] = {1.0, 2.76, 5.4, 8.93};
    for (int k = 0; k < 4; ++k) {
        Tone(b, 0.0, 0.45, Wave::Sine, 0.5 / (k + 1), base * ratios[k], 0.001,
             0.12 / (1.0 + 0.5 * k));
    }
    NoiseBurst(b, rng, 0.0, 0.1, 0.9, 3500.0, [](double t) { return Pluck(t, 0.001, 0.02); });
    return Finish(b, 0.75);
}

// A body thump: a falling low sine with a short slap of noise.
std::vector<int16_t> DriverHit(int variant) {
    Buffer b(0.28);
    Noise rng(53u + static_cast<uint32_t>(variant));
    double hz = 95.0 + 25.0 * variant;
    Note(
        b, 0.0, 0.28, Wave::Sine, 1.0, [hz](double t) { return hz * (1.0 - 1.2 * t); },
        [](double t) { return Pluck(t, 0.002, 0.06); });
    NoiseBurst(b, rng, 0.0, 0.05, 0.5, 1800.0 + 400.0 * variant,
               [](double t) { return Pluck(t, 0.001, 0.01); });
    return Finish(b, 0.8);
}

std::vector<int16_t> Stunt() {
    Buffer b(0.6);
    Tone(b, 0.0, 0.3, Wave::Square, 0.35, NoteHz(79), 0.002, 0.08);
    Tone(b, 0.1, 0.5, Wave::Square, 0.35, NoteHz(86), 0.002, 0.16);
    Tone(b, 0.1, 0.5, Wave::Sine, 0.3, NoteHz(91), 0.002, 0.16);
    return Finish(b, 0.65);
}

std::vector<int16_t> ClickOk() {
    Buffer b(0.09);
    Tone(b, 0.0, 0.09, Wave::Triangle, 0.8, 1250.0, 0.001, 0.025);
    return Finish(b, 0.55);
}

std::vector<int16_t> ClickError() {
    Buffer b(0.26);
    Tone(b, 0.0, 0.11, Wave::Square, 0.5, 150.0, 0.002, 0.2);
    Tone(b, 0.13, 0.13, Wave::Square, 0.5, 120.0, 0.002, 0.2);
    return Finish(b, 0.5);
}

// Menu music: C, A minor, F, G at 120 beats per minute, one chord per two beats; notes that
// ring past the end continue at the start, so the loop has no seam.
std::vector<int16_t> MenuMusic() {
    const double beat = 0.5;
    Buffer b(8 * beat, true);
    const int roots[] = {48, 45, 41, 43};
    const int chords[][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int c = 0; c < 4; ++c) {
        double at = c * 2 * beat;
        Tone(b, at, 2 * beat, Wave::Triangle, 0.45, NoteHz(roots[c]), 0.01, 0.5);
        Tone(b, at + beat, beat, Wave::Triangle, 0.3, NoteHz(roots[c] + 12), 0.01, 0.3);
        for (int n = 0; n < 3; ++n)
            Tone(b, at, 2 * beat, Wave::Sine, 0.12, NoteHz(chords[c][n]), 0.05, 0.9);
        // Arpeggio in eighths, an octave up.
        for (int e = 0; e < 4; ++e) {
            int note = chords[c][e % 3] + 12 + (e == 3 ? 12 : 0);
            Tone(b, at + e * beat / 2, beat / 2, Wave::Square, 0.1, NoteHz(note), 0.003, 0.09);
        }
    }
    return Finish(b, 0.6);
}

// Level music: a driving A minor riff at 150 beats per minute with eighth-note bass and
// hi-hats.
std::vector<int16_t> LevelMusic() {
    const double beat = 60.0 / 150.0;
    Buffer b(8 * beat, true);
    Noise rng(61);
    const int bass[] = {45, 45, 48, 45, 43, 43, 41, 43};
    const int lead[] = {69, 72, 76, 74, 72, 71, 67, 71};
    for (int i = 0; i < 8; ++i) {
        double at = i * beat;
        for (int h = 0; h < 2; ++h) {
            double e = at + h * beat / 2;
            Tone(b, e, beat / 2, Wave::Saw, 0.35, NoteHz(bass[i] + 12 * h), 0.003, 0.1);
            NoiseBurst(b, rng, e, 0.05, h == 0 ? 0.25 : 0.15, 7000.0,
                       [](double t) { return Pluck(t, 0.001, 0.012); });
        }
        if (i % 2 == 0) {
            Note(
                b, at, 0.12, Wave::Sine, 0.8, [](double t) { return 110.0 - 300.0 * t; },
                [](double t) { return Pluck(t, 0.002, 0.04); });
        }
        Tone(b, at, beat, Wave::Square, 0.16, NoteHz(lead[i]), 0.004, 0.2);
    }
    return Finish(b, 0.6);
}

}  // namespace

std::vector<GeneratedSound> GenerateSoundSet() {
    std::vector<GeneratedSound> set;
    auto add = [&](std::string file, std::string what, bool loops, std::vector<int16_t> s) {
        set.push_back(GeneratedSound{std::move(file), std::move(what), loops, std::move(s)});
    };
    add("engine_loop.wav", "truck engine, looping", true, EngineLoop());
    add("coin.wav", "coin pickup", false, Coin());
    add("fuel.wav", "fuel can pickup", false, Fuel());
    add("crash.wav", "truck crash", false, Crash());
    add("win.wav", "level finished", false, Win());
    add("explosion.wav", "finish explosion", false, Explosion());
    add("lost.wav", "run lost", false, Lost());
    add("slowmo_in.wav", "entering slow motion", false, SlowMotion(true));
    add("slowmo_out.wav", "leaving slow motion", false, SlowMotion(false));
    for (int v = 1; v <= 3; ++v)
        add("car_impact_" + std::to_string(v) + ".wav", "obstacle car impact", false, CarImpact(v));
    for (int v = 1; v <= 3; ++v)
        add("driver_hit_" + std::to_string(v) + ".wav", "driver hits the ground", false,
            DriverHit(v));
    add("stunt.wav", "stunt award", false, Stunt());
    add("click_ok.wav", "confirming click", false, ClickOk());
    add("click_error.wav", "refused click", false, ClickError());
    add("menu_music.wav", "menu music, looping", true, MenuMusic());
    add("level_music.wav", "level music, looping", true, LevelMusic());
    return set;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + dataBytes);
    size_t at = 0;
    auto bytes = [&](uint32_t v, int count) {
        for (int i = 0; i < count; ++i)
            out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char(&t)[5]) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    bytes(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    bytes(16, 4);
    bytes(1, 2);  // PCM
    bytes(1, 2);  // mono
    bytes(static_cast<uint32_t>(sampleRate), 4);
    bytes(static_cast<uint32_t>(sampleRate) * 2, 4);
    bytes(2, 2);   // bytes per frame
    bytes(16, 2);  // bits per sample
    tag("data");
    bytes(dataBytes, 4);
    for (int16_t s : samples)
        bytes(static_cast<uint16_t>(s), 2);
    return out;
}

}  // namespace gpr::soundgen

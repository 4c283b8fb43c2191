#include "tools/soundgen/SoundSet.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/Music.h"
#include "tools/soundgen/Synth.h"

namespace gpr::soundgen {

namespace {

constexpr int kRate = kSampleRate;

double Sec(long frame) {
    return frame / static_cast<double>(kRate);
}

// A sum of the first partials of a square wave: bright, without aliasing.
double SoftSquare(double phase, int partials) {
    double v = 0.0;
    for (int k = 1; k <= partials; k += 2)
        v += std::sin(2.0 * kPi * phase * k) / k;
    return v;
}

// A struck metal body: inharmonic partials from a seed, each decaying on its own.
void Metal(Buffer& b, Noise& rng, double start, double base, double amp, double decay,
           int partials) {
    for (int k = 0; k < partials; ++k) {
        const double ratio = 1.0 + k * (1.3 + 0.9 * rng.Unit());
        Tone(b, start, decay * 5.0, Wave::Sine, amp / (1.0 + 0.6 * k), base * ratio, 0.0008,
             decay / (1.0 + 0.35 * k));
    }
}

// ---- the truck -------------------------------------------------------------------------------

// Engine: firing pulses through a resonant exhaust, a crank rumble and intake hiss. The truck
// plays it at pitch 0.1 (idle) to about 0.4 (full throttle), so at pitch 1 the firing rate is
// 240 Hz: 24 pulses a second at idle. The loop holds a whole number of firings, and everything
// that rings past its end continues at its start.
Buffer EngineLoop() {
    const double length = 0.5;
    const double firing = 240.0;  // 120 firings per loop
    Buffer b(length, kRate, 1, true);
    Noise rng(7);
    const int count = static_cast<int>(length * firing);
    for (int k = 0; k < count; ++k) {
        const double at = k / firing;
        // Uneven firing strength: a lumpy, big-engine lope that repeats every eight pulses.
        const double strength = 0.75 + 0.25 * std::sin(2.0 * kPi * k / 8.0) + 0.1 * rng.Next();
        const long first = b.FrameAt(at);
        const long n = b.FrameAt(3.0 / firing);
        for (long i = 0; i < n; ++i) {
            const double t = Sec(i);
            const double pop = std::exp(-t * firing * 1.6) * std::sin(2.0 * kPi * firing * 2.1 * t);
            b.Add(first + i, strength * pop);
        }
    }
    for (long i = 0; i < b.frames(); ++i) {
        const double t = Sec(i);
        // Half-order rumble of the crank and the firing fundamental.
        b.At(i, 0) += 0.35 * std::sin(2.0 * kPi * firing * 0.5 * t) +
                      0.25 * std::sin(2.0 * kPi * firing * t + 0.5);
    }
    // Intake hiss: low-passed noise, filtered twice round the loop so it joins at the seam.
    OnePole lp(1400.0, kRate);
    std::vector<double> noise(static_cast<size_t>(b.frames()));
    for (double& v : noise)
        v = rng.Next();
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < b.frames(); ++i) {
            double y = lp.Step(noise[static_cast<size_t>(i)]);
            if (pass == 1)
                b.At(i, 0) += 0.18 * y;
        }
    }
    return b;
}

// Landing: a deep thud of the tyres, the body's thump and a short spring twang.
Buffer Landing() {
    Buffer b(0.55, kRate);
    Noise rng(17);
    Sweep(b, 0.0, 0.4, Wave::Sine, 1.0, 95.0, 38.0, 0.002, 0.11);
    NoiseHit(b, rng, 0.0, 0.25, 0.8, 380.0, false, 0.001, 0.05);
    NoiseHit(b, rng, 0.0, 0.03, 0.25, 2500.0, true, 0.0005, 0.008);
    const long first = b.FrameAt(0.02);
    for (long i = 0; i < b.FrameAt(0.45); ++i) {
        const double t = Sec(i);
        const double hz = 210.0 * (1.0 + 0.05 * std::sin(2.0 * kPi * 18.0 * t));
        b.Add(first + i, 0.12 * Pluck(t, 0.004, 0.09) * std::sin(2.0 * kPi * hz * t));
    }
    return b;
}

// Crash: the truck folding up. Variant 1 heavy crunch, 2 with breaking glass, 3 a rolling
// tumble of hits.
Buffer Crash(int variant) {
    Buffer b(1.3, kRate);
    Noise rng(100u + static_cast<uint32_t>(variant));
    Sweep(b, 0.0, 0.6, Wave::Sine, 0.9, 120.0, 45.0, 0.002, 0.12);
    NoiseHit(b, rng, 0.0, 0.8, 1.0, 1800.0, false, 0.002, 0.16);
    Metal(b, rng, 0.0, 210.0 + 60.0 * variant, 0.5, 0.09, 6);
    if (variant == 2) {
        // Glass: bright pings scattered over the first half second.
        for (int i = 0; i < 14; ++i) {
            const double at = 0.03 + 0.45 * rng.Unit() * rng.Unit();
            Tone(b, at, 0.12, Wave::Sine, 0.12, 2800.0 + 2400.0 * rng.Unit(), 0.0005, 0.025);
        }
        NoiseHit(b, rng, 0.02, 0.4, 0.35, 3500.0, true, 0.001, 0.07);
    }
    const int hits = variant == 3 ? 6 : 3;
    for (int i = 1; i <= hits; ++i) {
        const double at = 0.12 * i + 0.04 * rng.Unit();
        const double amp = 0.5 / (1.0 + 0.35 * i);
        NoiseHit(b, rng, at, 0.15, amp, 900.0 + 500.0 * rng.Unit(), false, 0.001, 0.035);
        Metal(b, rng, at, 300.0 + 200.0 * rng.Unit(), amp * 0.6, 0.04, 3);
        if (variant == 3)
            Sweep(b, at, 0.2, Wave::Sine, amp, 90.0, 50.0, 0.001, 0.05);
    }
    return b;
}

// The driver's helmet striking the ground: a thud with a plastic crack.
Buffer DriverHit(int variant) {
    Buffer b(0.35, kRate);
    Noise rng(53u + static_cast<uint32_t>(variant));
    const double hz = 95.0 + 25.0 * variant;
    Sweep(b, 0.0, 0.3, Wave::Sine, 1.0, hz, hz * 0.55, 0.002, 0.06);
    NoiseHit(b, rng, 0.0, 0.06, 0.6, 1800.0 + 400.0 * variant, false, 0.0008, 0.012);
    Tone(b, 0.0, 0.08, Wave::Triangle, 0.2, 900.0 + 150.0 * variant, 0.0005, 0.015);
    return b;
}

// Metal against metal: an obstacle car struck; variant picks the sizes.
Buffer CarImpact(int variant) {
    Buffer b(0.5, kRate);
    Noise rng(41u + static_cast<uint32_t>(variant));
    const double base = 180.0 + 70.0 * variant;
    const double ratios[] = {1.0, 2.76, 5.4, 8.93};
    for (int k = 0; k < 4; ++k)
        Tone(b, 0.0, 0.5, Wave::Sine, 0.5 / (k + 1), base * ratios[k], 0.001,
             0.12 / (1.0 + 0.5 * k));
    NoiseHit(b, rng, 0.0, 0.1, 0.9, 3500.0, false, 0.001, 0.02);
    Sweep(b, 0.0, 0.2, Wave::Sine, 0.4, 110.0, 60.0, 0.001, 0.05);
    return b;
}

// Splash: a burst of water falling from bright to dull, then droplets.
Buffer Splash() {
    Buffer b(1.1, kRate);
    Noise rng(61);
    StateVariable f;
    const long n = b.frames();
    for (long i = 0; i < n; ++i) {
        const double t = Sec(i);
        f.Set(3200.0 * std::exp(-t / 0.25) + 350.0, 0.3, kRate);
        f.Step(rng.Next());
        b.Add(i, Pluck(t, 0.012, 0.22) * (f.band + 0.3 * f.low));
    }
    Sweep(b, 0.0, 0.3, Wave::Sine, 0.5, 140.0, 60.0, 0.004, 0.08);
    for (int i = 0; i < 16; ++i) {
        const double at = 0.15 + 0.8 * rng.Unit();
        const double hz = 700.0 + 1400.0 * rng.Unit();
        Sweep(b, at, 0.06, Wave::Sine, 0.1 * (1.0 - at), hz, hz * 1.8, 0.001, 0.015);
    }
    return b;
}

// ---- pickups and rewards ---------------------------------------------------------------------

// The coin plays at pitch 3 (0.2 in slow motion), so the file holds it an octave and a fifth
// lower and three times as long: two notes that sound as B5 and E6, with a shimmer above.
Buffer Coin() {
    Buffer b(1.2, kRate);
    const double notes[] = {NoteHz(83.0 - 19.0), NoteHz(88.0 - 19.0)};
    for (int k = 0; k < 2; ++k) {
        const double at = k * 0.2;
        const long first = b.FrameAt(at);
        const long n = b.FrameAt(k == 0 ? 0.22 : 1.0);
        for (long i = 0; i < n; ++i) {
            const double t = Sec(i);
            const double env = Pluck(t, 0.003, k == 0 ? 0.15 : 0.3);
            const double v =
                SoftSquare(notes[k] * t, 7) * 0.8 +
                0.25 * std::sin(2.0 * kPi * notes[k] * 3.0 * t) * Pluck(t, 0.002, 0.08);
            b.Add(first + i, env * v);
        }
    }
    return b;
}

// Fuel: the can's glugs rising, a clunk of the cap and a bright two-note chime.
Buffer Fuel() {
    Buffer b(0.9, kRate);
    Noise rng(29);
    for (int g = 0; g < 3; ++g) {
        const double at = 0.07 * g;
        Sweep(b, at, 0.09, Wave::Sine, 0.7, 220.0 + 70.0 * g, 520.0 + 110.0 * g, 0.004, 0.03);
    }
    NoiseHit(b, rng, 0.22, 0.06, 0.4, 1200.0, false, 0.001, 0.012);
    Metal(b, rng, 0.22, 520.0, 0.25, 0.05, 4);
    Tone(b, 0.3, 0.5, Wave::Triangle, 0.45, NoteHz(76), 0.003, 0.12);
    Tone(b, 0.4, 0.5, Wave::Triangle, 0.45, NoteHz(83), 0.003, 0.2);
    return b;
}

Buffer Stunt() {
    Buffer b(0.9, kRate);
    const int notes[] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        const double at = 0.06 * k;
        const long first = b.FrameAt(at);
        for (long i = 0; i < b.FrameAt(k == 3 ? 0.6 : 0.2); ++i) {
            const double t = Sec(i);
            const double hz = NoteHz(notes[k]);
            b.Add(first + i, Pluck(t, 0.003, k == 3 ? 0.22 : 0.07) * SoftSquare(hz * t, 9) * 0.6);
        }
    }
    Tone(b, 0.18, 0.6, Wave::Sine, 0.3, NoteHz(96), 0.003, 0.15);
    return b;
}

Buffer Win() {
    Buffer b(1.6, kRate);
    const int notes[] = {67, 72, 76, 79};
    for (int i = 0; i < 4; ++i) {
        const double len = i == 3 ? 1.2 : 0.3;
        Tone(b, 0.13 * i, len, Wave::Square, 0.2, NoteHz(notes[i]), 0.004, i == 3 ? 0.45 : 0.12);
        Tone(b, 0.13 * i, len, Wave::Sine, 0.3, NoteHz(notes[i] - 12), 0.004, 0.25);
    }
    // The final chord.
    for (int n : {72, 76, 79, 84})
        Tone(b, 0.39, 1.2, Wave::Triangle, 0.15, NoteHz(n), 0.01, 0.45);
    return b;
}

Buffer Explosion() {
    Buffer b(1.6, kRate);
    Noise rng(23);
    NoiseHit(b, rng, 0.0, 1.6, 1.0, 650.0, false, 0.008, 0.38);
    NoiseHit(b, rng, 0.0, 0.3, 0.6, 4000.0, false, 0.002, 0.05);
    Sweep(b, 0.0, 1.0, Wave::Sine, 0.9, 75.0, 30.0, 0.01, 0.32);
    // Crackle as debris comes down.
    for (int i = 0; i < 20; ++i) {
        const double at = 0.2 + 1.1 * rng.Unit();
        NoiseHit(b, rng, at, 0.03, 0.2 * (1.3 - at), 3000.0, true, 0.0005, 0.006);
    }
    return b;
}

Buffer Lost() {
    Buffer b(1.5, kRate);
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const double start = 0.26 * i;
        const bool last = i == 3;
        const double hz = NoteHz(notes[i]);
        const long first = b.FrameAt(start);
        for (long k = 0; k < b.FrameAt(last ? 0.7 : 0.28); ++k) {
            const double t = Sec(k);
            const double bend =
                last ? hz * (1.0 - 0.04 * t) * (1.0 + 0.01 * std::sin(30.0 * t)) : hz;
            b.Add(first + k, Pluck(t, 0.02, last ? 0.35 : 0.14) *
                                 (0.7 * Oscillator(Wave::Saw, bend * t) +
                                  0.4 * std::sin(2.0 * kPi * bend * 0.5 * t)));
        }
    }
    return b;
}

// Slow-motion whoosh: a sweep over filtered noise, down with a deep hit when entering, up
// when leaving.
Buffer SlowMotion(bool entering) {
    const double length = 0.8;
    Buffer b(length, kRate);
    Noise rng(entering ? 31u : 37u);
    StateVariable f;
    for (long i = 0; i < b.frames(); ++i) {
        const double t = Sec(i);
        const double u = std::clamp(t / length, 0.0, 1.0);
        const double sweep = entering ? 2600.0 * std::pow(0.08, u) : 220.0 * std::pow(12.0, u);
        f.Set(sweep, 0.6, kRate);
        f.Step(rng.Next());
        const double env = entering ? std::sin(kPi * std::pow(u, 0.6)) : std::sin(kPi * u);
        b.Add(i, 0.8 * env * f.band);
    }
    if (entering)
        Sweep(b, 0.05, 0.7, Wave::Sine, 0.7, 160.0, 55.0, 0.02, 0.25);
    else
        Sweep(b, 0.0, 0.6, Wave::Sine, 0.3, 300.0, 900.0, 0.05, 0.2);
    return b;
}

// ---- interface -------------------------------------------------------------------------------

// Every button: a short wooden tock.
Buffer Button() {
    Buffer b(0.12, kRate);
    Noise rng(71);
    Tone(b, 0.0, 0.1, Wave::Sine, 0.8, 1450.0, 0.0005, 0.018);
    Tone(b, 0.0, 0.1, Wave::Sine, 0.3, 2900.0, 0.0005, 0.008);
    NoiseHit(b, rng, 0.0, 0.01, 0.3, 3000.0, true, 0.0002, 0.002);
    return b;
}

Buffer ClickOk() {
    Buffer b(0.16, kRate);
    Tone(b, 0.0, 0.07, Wave::Triangle, 0.8, 1250.0, 0.001, 0.02);
    Tone(b, 0.05, 0.1, Wave::Triangle, 0.8, 1870.0, 0.001, 0.03);
    return b;
}

Buffer ClickError() {
    Buffer b(0.3, kRate);
    Tone(b, 0.0, 0.12, Wave::Square, 0.5, 150.0, 0.002, 0.2);
    Tone(b, 0.14, 0.14, Wave::Square, 0.5, 115.0, 0.002, 0.2);
    return b;
}

// Brings a clip to its kind's level and converts it.
GeneratedSound Make(std::string file, std::string what, SoundKind kind, bool loops, Buffer b) {
    GeneratedSound out;
    out.file = std::move(file);
    out.what = std::move(what);
    out.kind = kind;
    out.loops = loops;
    out.channels = b.channels();
    out.rate = b.rate();
    // Short fades keep one-shots free of clicks; loops join at their seam instead.
    if (!loops) {
        const long fade = std::min<long>(b.frames() / 4, b.FrameAt(0.004));
        for (long i = 0; i < fade; ++i) {
            for (int c = 0; c < b.channels(); ++c) {
                b.At(i, c) *= static_cast<double>(i) / fade;
                b.At(b.frames() - 1 - i, c) *= static_cast<double>(i) / fade;
            }
        }
    }
    out.loudness =
        Normalise(b.samples(), b.channels(), b.rate(), MeasureOf(kind), TargetLufs(kind), kCeiling);
    out.samples.resize(b.samples().size());
    for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] =
            static_cast<int16_t>(std::lround(std::clamp(b.samples()[i], -1.0, 1.0) * 32767.0));
    return out;
}

}  // namespace

double TargetLufs(SoundKind kind) {
    switch (kind) {
        case SoundKind::Music:
            return kMusicLufs;
        case SoundKind::Engine:
            return kEngineLufs;
        case SoundKind::Effect:
            return kEffectLufs;
        case SoundKind::Ui:
            return kUiLufs;
    }
    return kEffectLufs;
}

LoudnessMeasure MeasureOf(SoundKind kind) {
    return kind == SoundKind::Music || kind == SoundKind::Engine ? LoudnessMeasure::Integrated
                                                                 : LoudnessMeasure::MomentaryMax;
}

std::vector<GeneratedSound> GenerateEffects() {
    using K = SoundKind;
    std::vector<GeneratedSound> set;
    set.push_back(Make("engine_loop.wav", "truck engine, looping", K::Engine, true, EngineLoop()));
    set.push_back(Make("coin.wav", "coin pickup (played at pitch 3)", K::Effect, false, Coin()));
    set.push_back(Make("fuel.wav", "fuel can pickup", K::Effect, false, Fuel()));
    set.push_back(Make("landing.wav", "truck landing after a jump", K::Effect, false, Landing()));
    for (int v = 1; v <= 3; ++v)
        set.push_back(
            Make("crash_" + std::to_string(v) + ".wav", "truck crash", K::Effect, false, Crash(v)));
    set.push_back(Make("splash.wav", "truck falling into water", K::Effect, false, Splash()));
    set.push_back(Make("win.wav", "level finished", K::Effect, false, Win()));
    set.push_back(Make("explosion.wav", "finish explosion", K::Effect, false, Explosion()));
    set.push_back(Make("lost.wav", "run lost", K::Effect, false, Lost()));
    set.push_back(
        Make("slowmo_in.wav", "entering slow motion", K::Effect, false, SlowMotion(true)));
    set.push_back(
        Make("slowmo_out.wav", "leaving slow motion", K::Effect, false, SlowMotion(false)));
    for (int v = 1; v <= 3; ++v)
        set.push_back(Make("car_impact_" + std::to_string(v) + ".wav", "obstacle car impact",
                           K::Effect, false, CarImpact(v)));
    for (int v = 1; v <= 3; ++v)
        set.push_back(Make("driver_hit_" + std::to_string(v) + ".wav", "driver hits the ground",
                           K::Effect, false, DriverHit(v)));
    set.push_back(Make("stunt.wav", "stunt award", K::Effect, false, Stunt()));
    set.push_back(Make("button.wav", "every button", K::Ui, false, Button()));
    set.push_back(Make("click_ok.wav", "carousel step", K::Ui, false, ClickOk()));
    set.push_back(Make("click_error.wav", "refused click", K::Ui, false, ClickError()));
    return set;
}

std::vector<GeneratedSound> GenerateMusic() {
    std::vector<GeneratedSound> set;
    for (const std::string& theme : MusicThemes()) {
        MusicPiece piece = ComposeMusic(theme);
        Buffer b(piece.seconds, kMusicRate, 2, true);
        b.samples() = std::move(piece.samples);
        set.push_back(Make(piece.file, piece.what, SoundKind::Music, true, std::move(b)));
    }
    return set;
}

std::vector<GeneratedSound> GenerateSoundSet() {
    std::vector<GeneratedSound> set = GenerateEffects();
    for (GeneratedSound& m : GenerateMusic())
        set.push_back(std::move(m));
    return set;
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate, int channels) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const uint32_t ch = channels == 2 ? 2u : 1u;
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
    bytes(ch, 2);
    bytes(static_cast<uint32_t>(sampleRate), 4);
    bytes(static_cast<uint32_t>(sampleRate) * 2 * ch, 4);
    bytes(2 * ch, 2);  // bytes per frame
    bytes(16, 2);      // bits per sample
    tag("data");
    bytes(dataBytes, 4);
    for (int16_t s : samples)
        bytes(static_cast<uint16_t>(s), 2);
    return out;
}

}  // namespace gpr::soundgen

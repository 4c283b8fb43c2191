#include "tools/soundgen/Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gpr::soundgen {
namespace {

std::vector<double> Sine(double hz, double amplitude, double seconds, int rate, int channels = 1) {
    std::vector<double> s(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i / channels) / rate;
        s[i] = amplitude * std::sin(2.0 * 3.14159265358979323846 * hz * t);
    }
    return s;
}

// The standard's own reference: a full-scale 997 Hz sine in one channel reads -3.01 LUFS, at
// any sample rate the filters are derived for; a second channel adds 3 LU.
TEST(LoudnessTest, FullScaleSineReadsTheReferenceLevel) {
    for (int rate : {48000, 44100, 32000, 22050}) {
        EXPECT_NEAR(MeasureLoudness(Sine(997, 1.0, 5.0, rate), 1, rate).integrated, -3.01, 0.05)
            << rate;
        EXPECT_NEAR(MeasureLoudness(Sine(997, 1.0, 5.0, rate, 2), 2, rate).integrated, 0.0, 0.05)
            << rate;
    }
    // K-weighting: low frequencies count less, the presence range more.
    EXPECT_LT(MeasureLoudness(Sine(40, 1.0, 5.0, 48000), 1, 48000).integrated, -4.0);
    EXPECT_GT(MeasureLoudness(Sine(4000, 1.0, 5.0, 48000), 1, 48000).integrated, -0.5);
}

// Silence and quiet stretches are gated out of the integrated figure; the momentary maximum is
// the loudest block; a click shorter than a block counts as a block padded with silence.
TEST(LoudnessTest, GatingAndShortSounds) {
    const int rate = 32000;
    std::vector<double> tone = Sine(997, 0.1, 4.0, rate);
    const double alone = MeasureLoudness(tone, 1, rate).integrated;
    std::vector<double> withSilence = tone;
    withSilence.resize(tone.size() * 3, 0.0);
    // Only the few blocks across a change pass the gates with part of the quiet in them.
    EXPECT_NEAR(MeasureLoudness(withSilence, 1, rate).integrated, alone, 0.25);
    std::vector<double> withQuiet = tone;
    for (double v : Sine(997, 0.001, 4.0, rate))  // 40 dB down: below the relative gate
        withQuiet.push_back(v);
    EXPECT_NEAR(MeasureLoudness(withQuiet, 1, rate).integrated, alone, 0.25);
    EXPECT_NEAR(MeasureLoudness(withQuiet, 1, rate).momentaryMax, alone, 0.1);

    const Loudness click = MeasureLoudness(Sine(997, 0.5, 0.1, rate), 1, rate);
    const Loudness held = MeasureLoudness(Sine(997, 0.5, 0.4, rate), 1, rate);
    EXPECT_NEAR(held.momentaryMax - click.momentaryMax, 10.0 * std::log10(4.0), 0.2);
    EXPECT_DOUBLE_EQ(MeasureLoudness(std::vector<double>(rate, 0.0), 1, rate).integrated, -70.0);
}

TEST(LoudnessTest, NormaliseReachesTheTargetUnderTheCeiling) {
    const int rate = 22050;
    struct Case {
        LoudnessMeasure measure;
        double target;
        double amplitude;
    };
    for (const Case& c : {Case{LoudnessMeasure::Integrated, -16.0, 0.01},
                          Case{LoudnessMeasure::Integrated, -23.0, 0.9},
                          Case{LoudnessMeasure::MomentaryMax, -14.0, 0.05}}) {
        std::vector<double> s = Sine(440, c.amplitude, 2.0, rate);
        const Loudness reached = Normalise(s, 1, rate, c.measure, c.target, 0.891);
        const Loudness measured = MeasureLoudness(s, 1, rate);
        const double level =
            c.measure == LoudnessMeasure::Integrated ? measured.integrated : measured.momentaryMax;
        EXPECT_NEAR(level, c.target, 0.1);
        EXPECT_NEAR(reached.integrated, measured.integrated, 1e-9);
        EXPECT_LE(measured.peak, 0.891);
    }
    // Loud enough that the peaks must be limited: the level is still reached.
    std::vector<double> spiky = Sine(440, 0.02, 2.0, rate);
    for (size_t i = 0; i < spiky.size(); i += 2205)
        spiky[i] = 0.9;
    Normalise(spiky, 1, rate, LoudnessMeasure::Integrated, -12.0, 0.891);
    const Loudness measured = MeasureLoudness(spiky, 1, rate);
    EXPECT_NEAR(measured.integrated, -12.0, 0.1);
    EXPECT_LE(measured.peak, 0.891);
}

}  // namespace
}  // namespace gpr::soundgen

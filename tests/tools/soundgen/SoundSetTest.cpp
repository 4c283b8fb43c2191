/*
 * Holds the sounds shipped under data/sounds against what the generators produce now. Two tests
 * walk the generators' own lists, load the file of each name through AudioClip, and compare
 * format, length, samples and measured loudness; the third looks only at the generated samples of
 * looping effects. Effects must match sample by sample, while music is judged by its error energy,
 * since its files went through a lossy codec.
 */
#include "tools/soundgen/SoundSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/audio/AudioClip.h"
#include "tools/soundgen/Loudness.h"

namespace gpr::soundgen {
namespace {

// A file that does not load is recorded as a failure here and comes back null, because gtest's
// ASSERT macros cannot be used in a function that returns a value. Callers therefore assert on the
// clip before they touch it.
AudioClipRef Shipped(const std::string& file) {
    auto loaded = AudioClip::LoadFromData("sounds/" + file);
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return loaded.ok() ? loaded.value() : nullptr;
}

double Level(const Loudness& l, SoundKind kind) {
    return MeasureOf(kind) == LoudnessMeasure::Integrated ? l.integrated : l.momentaryMax;
}

// The WAV files in data/sounds are what the tool makes now (gpr_soundgen data/sounds, if not),
// at the loudness of their kind.
TEST(SoundSetTest, ShippedEffectsAreTheGeneratorsAtTheirLoudness) {
    std::set<std::string> names;
    for (const GeneratedSound& sound : GenerateEffects()) {
        EXPECT_TRUE(names.insert(sound.file).second) << sound.file << " twice";
        AudioClipRef clip = Shipped(sound.file);
        ASSERT_TRUE(clip) << sound.file;
        EXPECT_EQ(clip->channels(), sound.channels) << sound.file;
        EXPECT_EQ(clip->frequency(), sound.rate) << sound.file;
        // Fatal, because the loop below indexes the clip by the generated length.
        ASSERT_EQ(clip->samples().size(), sound.samples.size()) << sound.file;
        int worst = 0;
        for (size_t i = 0; i < sound.samples.size(); ++i)
            worst = std::max(worst, std::abs(clip->samples()[i] - sound.samples[i]));
        EXPECT_LE(worst, 1) << sound.file;
        const Loudness l = MeasureLoudness(clip->samples(), clip->channels(), clip->frequency());
        EXPECT_NEAR(Level(l, sound.kind), TargetLufs(sound.kind), 0.5) << sound.file;
        EXPECT_LE(l.peak, kCeiling + 1e-3) << sound.file;
        EXPECT_GT(clip->length(), 0.05f) << sound.file;
        EXPECT_LE(clip->length(), 2.0f) << sound.file;
    }
}

// The music files decode to the composer's pieces (Vorbis keeps the exact length; the waveform
// within the codec's error), each at least a minute long and at the music's loudness.
TEST(SoundSetTest, ShippedMusicIsTheComposersAtTheMusicLoudness) {
    const std::vector<GeneratedSound> music = GenerateMusic();
    ASSERT_EQ(music.size(), 5u);
    for (const GeneratedSound& piece : music) {
        AudioClipRef clip = Shipped(piece.file);
        ASSERT_TRUE(clip) << piece.file;
        EXPECT_EQ(clip->channels(), 2) << piece.file;
        EXPECT_EQ(clip->frequency(), piece.rate) << piece.file;
        ASSERT_EQ(clip->samples().size(), piece.samples.size()) << piece.file;
        EXPECT_GE(clip->length(), 60.0f) << piece.file;
        double signal = 0.0;
        double error = 0.0;
        for (size_t i = 0; i < piece.samples.size(); ++i) {
            const double want = piece.samples[i];
            const double got = clip->samples()[i];
            signal += want * want;
            error += (got - want) * (got - want);
        }
        // This is the signal-to-error ratio in decibels: above 12 dB the error holds less than
        // about a sixteenth of the signal's energy (10^1.2 is 15.8). The floor of 1 keeps an exact
        // match from dividing by zero.
        EXPECT_GT(10.0 * std::log10(signal / std::max(error, 1.0)), 12.0)
            << piece.file << ": the file is not this composition";
        const Loudness l = MeasureLoudness(clip->samples(), 2, clip->frequency());
        EXPECT_NEAR(l.integrated, kMusicLufs, 0.5) << piece.file;
        EXPECT_LE(l.peakDb(), -0.5) << piece.file;
    }
}

// A loop's last sample leads into its first as smoothly as any two neighbours inside it.
TEST(SoundSetTest, LoopsJoinWithoutAJump) {
    for (const GeneratedSound& sound : GenerateEffects()) {
        if (!sound.loops)
            continue;
        const auto& s = sound.samples;
        const size_t ch = static_cast<size_t>(sound.channels);
        for (size_t c = 0; c < ch; ++c) {
            // Samples are interleaved, so each channel is followed by itself. With two channels
            // and eight samples, channel 1 compares s[7] with s[1] across the seam, and s[1],
            // s[3], s[5] and s[7] in turn inside.
            int seam = std::abs(s[c] - s[s.size() - ch + c]);
            int typical = 0;
            for (size_t i = c + ch; i < s.size(); i += ch)
                typical = std::max(typical, std::abs(s[i] - s[i - ch]));
            EXPECT_LE(seam, typical) << sound.file;
        }
    }
}

}  // namespace
}  // namespace gpr::soundgen

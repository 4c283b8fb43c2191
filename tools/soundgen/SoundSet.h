// The game's generated sound set: every clip is synthesised from oscillators, noise, filters
// and envelopes (the music by the composer in Music.h), so the sounds can be made again at any
// time and need no outside recordings. Each clip is brought to the loudness of its kind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/Loudness.h"

namespace gpr::soundgen {

inline constexpr int kSampleRate = 22050;

// Loudness targets, in LUFS, and the sample ceiling every clip stays under (-1 dBFS).
inline constexpr double kMusicLufs = -16.0;   // integrated, over the whole loop
inline constexpr double kEngineLufs = -20.0;  // integrated: it plays under everything else
inline constexpr double kEffectLufs = -14.0;  // loudest 400 ms of a one-shot
inline constexpr double kUiLufs = -20.0;      // loudest 400 ms of a button sound
inline constexpr double kCeiling = 0.891;     // -1 dBFS

enum class SoundKind { Music, Engine, Effect, Ui };

struct GeneratedSound {
    std::string file;  // name under data/sounds: "coin.wav"; music is Ogg Vorbis ("….ogg")
    std::string what;  // one line for the tool's listing
    SoundKind kind = SoundKind::Effect;
    bool loops = false;  // made to loop without a click at the seam
    int channels = 1;
    int rate = kSampleRate;
    std::vector<int16_t> samples;  // interleaved
    Loudness loudness;             // as reached
};

// The target of a kind and the measure it is taken with.
double TargetLufs(SoundKind kind);
LoudnessMeasure MeasureOf(SoundKind kind);

// Every sound of the set, in a fixed order; music last (it takes longest to make).
std::vector<GeneratedSound> GenerateSoundSet();
// Only the short sounds (no music): what tests compare sample for sample.
std::vector<GeneratedSound> GenerateEffects();
// Only the music.
std::vector<GeneratedSound> GenerateMusic();

// A 16-bit PCM WAV file image.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate,
                               int channels = 1);

}  // namespace gpr::soundgen

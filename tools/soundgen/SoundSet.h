// The game's generated sound set: every clip is synthesised from a few oscillators, noise and
// envelopes, so the sounds can be regenerated bit for bit and need no outside recordings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gpr::soundgen {

inline constexpr int kSampleRate = 22050;

struct GeneratedSound {
    std::string file;              // file name under data/sounds, e.g. "coin.wav"
    std::string what;              // one line for the tool's listing
    bool loops;                    // made to loop without a click at the seam
    std::vector<int16_t> samples;  // mono, kSampleRate
};

// Every sound of the set, in a fixed order.
std::vector<GeneratedSound> GenerateSoundSet();

// A 16-bit mono PCM WAV file image.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace gpr::soundgen

// gpr_soundgen: writes the game's generated sound set.
//   gpr_soundgen OUT_DIR            every sound into OUT_DIR (data/sounds): the short ones as
//                                   WAV, the music as Ogg Vorbis; prints each one's loudness
//   gpr_soundgen --ogg FILE         a 440 Hz test tone as Ogg Vorbis (tests read it)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/soundgen/OggEncode.h"
#include "tools/soundgen/SoundSet.h"

namespace {

using namespace gpr::soundgen;

// Vorbis quality of the music: about 50 kbit/s for 32 kHz stereo, small enough for the web
// bundle and clean for synthesised parts.
constexpr float kMusicQuality = 0.0f;

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool IsOgg(const std::string& file) {
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
}

int WriteSet(const std::string& dir) {
    for (const auto& sound : GenerateSoundSet()) {
        std::vector<uint8_t> bytes;
        if (IsOgg(sound.file)) {
            auto ogg = EncodeOgg(sound.samples, sound.channels, sound.rate, kMusicQuality);
            if (!ogg) {
                std::fprintf(stderr, "%s: %s\n", sound.file.c_str(), ogg.error().c_str());
                return 1;
            }
            bytes = std::move(ogg).value();
        } else {
            bytes = EncodeWav(sound.samples, sound.rate, sound.channels);
        }
        if (!WriteFile(dir + "/" + sound.file, bytes))
            return 1;
        const bool integrated = MeasureOf(sound.kind) == gpr::soundgen::LoudnessMeasure::Integrated;
        std::printf(
            "%-22s %6.2f s %8zu bytes  %6.1f LUFS %s  peak %5.1f dBFS  %s\n", sound.file.c_str(),
            static_cast<double>(sound.samples.size()) / sound.channels / sound.rate, bytes.size(),
            integrated ? sound.loudness.integrated : sound.loudness.momentaryMax,
            integrated ? "I" : "M", sound.loudness.peakDb(), sound.what.c_str());
    }
    return 0;
}

int WriteOggTone(const std::string& path) {
    // Half a second of 440 Hz: tests check the decoded length and frequency.
    std::vector<int16_t> tone(static_cast<size_t>(kSampleRate / 2));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<int16_t>(
            std::lround(16384.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kSampleRate)));
    auto ogg = EncodeOgg(tone, 1, kSampleRate, 0.4f);
    if (!ogg) {
        std::fprintf(stderr, "%s\n", ogg.error().c_str());
        return 1;
    }
    return WriteFile(path, ogg.value()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--ogg")
        return WriteOggTone(argv[2]);
    // A lone argument starting with a dash is refused, so a mistyped option is not taken for a
    // folder. Usage errors return 2, failed writes 1.
    if (argc == 2 && argv[1][0] != '-')
        return WriteSet(argv[1]);
    std::fprintf(stderr, "usage: %s OUT_DIR | --ogg FILE\n", argv[0]);
    return 2;
}

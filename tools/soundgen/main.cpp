// gpr_soundgen: writes the game's generated sound set.
//   gpr_soundgen OUT_DIR            every sound as a WAV file into OUT_DIR (data/sounds)
//   gpr_soundgen --ogg FILE         a 440 Hz test tone as Ogg Vorbis (needs libsndfile)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/soundgen/SoundSet.h"

#ifdef GPR_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace {

// The folder must already exist, since opening a stream does not create it. Existing files are
// overwritten. The first failure ends the run with 1 and leaves the files written so far in place.
int WriteSet(const std::string& dir) {
    for (const auto& sound : gpr::soundgen::GenerateSoundSet()) {
        std::vector<uint8_t> bytes =
            gpr::soundgen::EncodeWav(sound.samples, gpr::soundgen::kSampleRate);
        std::string path = dir + "/" + sound.file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // A failed open is caught here too, because the stream keeps its fail state through the
        // write.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-20s %6.2f s %7zu bytes  %s\n", sound.file.c_str(),
                    static_cast<double>(sound.samples.size()) / gpr::soundgen::kSampleRate,
                    bytes.size(), sound.what.c_str());
    }
    return 0;
}

int WriteOggTone(const std::string& path) {
#ifdef GPR_HAVE_SNDFILE
    SF_INFO info{};
    info.samplerate = gpr::soundgen::kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        // There is no handle to ask after a failed open, so the null argument fetches the
        // library's last open error.
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return 1;
    }
    // Half a second of 440 Hz: tests check the decoded length and frequency.
    std::vector<float> tone(static_cast<size_t>(gpr::soundgen::kSampleRate / 2));
    // The 11025 samples hold 220 whole cycles, with a peak of 0.5.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 440.0 * i /
                                                     gpr::soundgen::kSampleRate));
    sf_write_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
    // Closing finishes the Ogg stream and frees the handle.
    sf_close(file);
    return 0;
#else
    std::fprintf(stderr, "built without libsndfile: cannot write %s\n", path.c_str());
    return 1;
#endif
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

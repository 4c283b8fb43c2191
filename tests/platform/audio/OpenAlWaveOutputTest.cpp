// The OpenAL backend writing to a WAV file through OpenAL Soft's wave output: what the device
// mixed can be read back, so the effect of the pitch is measured in the output itself.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/AudioBackend.h"

namespace gpr {
namespace {

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<float> mono;  // first channel, -1 … 1
};

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Reads 16-bit PCM or 32-bit float, plain or extensible format.
Wav ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    Wav w;
    int bits = 0;
    bool isFloat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = U32(b, at + 4);
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            int format = b[at + 8] | b[at + 9] << 8;
            w.channels = b[at + 10] | b[at + 11] << 8;
            w.rate = static_cast<int>(U32(b, at + 12));
            bits = b[at + 22] | b[at + 23] << 8;
            if (format == 0xFFFE)
                format = b[at + 32] | b[at + 33] << 8;  // sub-format GUID starts with the tag
            isFloat = format == 3;
        } else if (std::memcmp(&b[at], "data", 4) == 0 && w.channels > 0) {
            size_t frameBytes = static_cast<size_t>(w.channels * bits / 8);
            size_t end = std::min(b.size(), at + 8 + size);
            for (size_t f = at + 8; f + frameBytes <= end; f += frameBytes) {
                if (isFloat) {
                    uint32_t u = U32(b, f);
                    float v;
                    std::memcpy(&v, &u, 4);
                    w.mono.push_back(v);
                } else if (bits == 16) {
                    w.mono.push_back(static_cast<int16_t>(b[f] | b[f + 1] << 8) / 32768.0f);
                }
            }
        }
        at += 8 + size + (size & 1);
    }
    return w;
}

// Lengths in seconds of the stretches where the output is sounding.
std::vector<double> SoundingStretches(const Wav& w) {
    std::vector<double> out;
    const size_t window = static_cast<size_t>(w.rate / 100);  // 10 ms
    size_t runStart = 0;
    bool inRun = false;
    for (size_t at = 0; at + window <= w.mono.size(); at += window) {
        double energy = 0;
        for (size_t i = at; i < at + window; ++i)
            energy += w.mono[i] * w.mono[i];
        bool loud = std::sqrt(energy / window) > 0.02;
        if (loud && !inRun) {
            runStart = at;
            inRun = true;
        } else if (!loud && inRun) {
            out.push_back(static_cast<double>(at - runStart) / w.rate);
            inRun = false;
        }
    }
    return out;
}

TEST(OpenAlWaveOutputTest, TheClipIsInTheOutputAndPitchTwoHalvesIt) {
    const std::string dir = GPR_BINARY_DIR;
    const std::string conf = dir + "/openal_wave_test.conf";
    const std::string out = dir + "/openal_wave_test.wav";
    std::remove(out.c_str());
    std::ofstream(conf) << "[general]\nchannels=mono\nsample-type=int16\nfrequency=22050\n"
                        << "[wave]\nfile=" << out << "\n";
    // This program's own driver choice, made before OpenAL reads its configuration.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);

    std::vector<int16_t> s(static_cast<size_t>(0.4 * 22050));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * 660 * i / 22050.0));
    AudioClipRef clip = AudioClip::Create("tone", std::move(s), 1, 22050);
    {
        auto opened = CreateOpenAlBackend();
        ASSERT_TRUE(opened.ok()) << opened.error();
        auto backend = std::move(opened).value();
        for (float pitch : {1.0f, 2.0f}) {
            VoiceId v = backend->Start(VoiceParams{clip, 1.0f, pitch, false});
            ASSERT_NE(v, 0u);
            for (int i = 0; i < 400 && backend->IsActive(v); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                backend->Update(0.0f);
            }
            EXPECT_FALSE(backend->IsActive(v));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));  // a silent gap
        }
    }  // closing the device finishes the file

    Wav w = ReadWav(out);
    ASSERT_GT(w.rate, 0) << "no WAV written to " << out;
    std::vector<double> stretches = SoundingStretches(w);
    ASSERT_EQ(stretches.size(), 2u);
    EXPECT_NEAR(stretches[0], 0.4, 0.03);
    EXPECT_NEAR(stretches[1], 0.2, 0.03);
    std::remove(conf.c_str());
    std::remove(out.c_str());
}

}  // namespace
}  // namespace gpr

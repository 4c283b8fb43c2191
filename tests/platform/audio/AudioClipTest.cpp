#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/app/Log.h"
#include "platform/assets/DataPath.h"
#include "platform/assets/TempFolder.h"
#include "platform/audio/AudioClip.h"
#include "tools/soundgen/SoundSet.h"

namespace gpr {
namespace {

// Rising zero crossings per second of the first channel.
double Frequency(const AudioClip& clip) {
    int crossings = 0;
    const auto& s = clip.samples();
    for (int f = 1; f < clip.frames(); ++f) {
        if (s[(f - 1) * clip.channels()] < 0 && s[f * clip.channels()] >= 0)
            ++crossings;
    }
    return crossings / clip.length();
}

std::string TempPath(const char* name) {
    return std::string(GPR_BINARY_DIR) + "/" + name;
}

TEST(AudioClipTest, CreateGivesLengthInSeconds) {
    auto stereo = AudioClip::Create("s", std::vector<int16_t>(44100), 2, 22050);
    EXPECT_FLOAT_EQ(stereo->length(), 1.0f);
    EXPECT_EQ(stereo->frames(), 22050);
    auto empty = AudioClip::Create("e", {}, 1, 22050);
    EXPECT_FLOAT_EQ(empty->length(), 0.0f);
    EXPECT_NE(stereo->id(), empty->id());
}

TEST(AudioClipTest, EveryGeneratedSoundLoadsAndMatchesItsGenerator) {
    for (const auto& sound : soundgen::GenerateSoundSet()) {
        auto loaded = AudioClip::LoadFromData("sounds/" + sound.file);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const AudioClip& clip = *loaded.value();
        EXPECT_EQ(clip.name + ".wav", sound.file);
        EXPECT_EQ(clip.channels(), 1);
        EXPECT_EQ(clip.frequency(), soundgen::kSampleRate);
        EXPECT_GT(clip.length(), 0.05f) << sound.file;
        EXPECT_LE(clip.length(), 4.0f) << sound.file;
        // The files in data/ are what the tool makes now (run gpr_soundgen data/sounds if not).
        ASSERT_EQ(clip.samples().size(), sound.samples.size()) << sound.file;
        int worst = 0;
        for (size_t i = 0; i < sound.samples.size(); ++i)
            worst = std::max(worst, std::abs(clip.samples()[i] - sound.samples[i]));
        EXPECT_LE(worst, 1) << sound.file;
    }
}

TEST(AudioClipTest, LoopingSoundsJoinWithoutAJump) {
    for (const auto& sound : soundgen::GenerateSoundSet()) {
        if (!sound.loops)
            continue;
        const auto& s = sound.samples;
        int seam = std::abs(s.front() - s.back());
        int typical = 0;
        for (size_t i = 1; i < s.size(); ++i)
            typical = std::max(typical, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(seam, typical) << sound.file
                                 << ": the step across the seam is no larger "
                                    "than the largest step inside";
    }
}

TEST(AudioClipTest, EightBitStereoWavIsConvertedTo16Bit) {
    // 4 frames of unsigned 8-bit stereo: silence, full positive, full negative, half.
    const uint8_t frames[] = {128, 128, 255, 0, 0, 255, 192, 64};
    std::vector<uint8_t> file = {'R', 'I', 'F',  'F',  44,  0,   0,    0,    'W', 'A', 'V',
                                 'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                 2,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC, 0,   0,   2,
                                 0,   8,   0,    'd',  'a', 't', 'a',  8,    0,   0,   0};
    file.insert(file.end(), std::begin(frames), std::end(frames));
    std::string path = TempPath("eight_bit.wav");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));

    auto loaded = AudioClip::Load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AudioClip& clip = *loaded.value();
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.frequency(), 22050);
    ASSERT_EQ(clip.frames(), 4);
    const auto& s = clip.samples();
    EXPECT_EQ(s[0], 0);
    EXPECT_GT(s[2], 32000);
    EXPECT_LT(s[3], -32000);
    EXPECT_NEAR(s[6], 16384, 256);
    EXPECT_NEAR(s[7], -16384, 256);
    std::remove(path.c_str());
}

// 16-bit PCM, the game's own format, is read without SDL: other chunks are skipped (an odd
// length takes its pad byte), a longer format chunk is taken, a partial last frame is dropped.
TEST(AudioClipTest, SixteenBitWavReadsItsFramesPastOtherChunks) {
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                                 // format, 18 bytes (with an empty extension)
                                 'f', 'm', 't', ' ', 18, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0,
                                 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 0, 0,
                                 // a list chunk of odd length and its pad byte
                                 'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0,
                                 // two frames and half of a third
                                 'd', 'a', 't', 'a', 10, 0, 0, 0, 0x01, 0x00, 0xFF, 0xFF, 0x00,
                                 0x80, 0xFF, 0x7F, 0x34, 0x12};
    file[4] = static_cast<uint8_t>(file.size() - 8);
    std::string path = TempPath("sixteen_bit.wav");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    auto loaded = AudioClip::Load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AudioClip& clip = *loaded.value();
    EXPECT_EQ(clip.name, "sixteen_bit");
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.frequency(), 44100);
    EXPECT_EQ(clip.samples(), (std::vector<int16_t>{1, -1, -32768, 32767}));
    std::remove(path.c_str());
}

// A mono 16-bit WAV file at 22050 Hz, with a list chunk of listBytes before its sound.
std::string Wav16(const std::vector<int16_t>& samples, size_t listBytes = 0) {
    auto le32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    std::string fmt = "fmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(22050) +
                      le32(44100) + std::string("\x02\x00\x10\x00", 4);
    std::string list = listBytes > 0 ? "LIST" + le32(static_cast<uint32_t>(listBytes)) +
                                           std::string(listBytes, 'x')
                                     : std::string();
    std::string data =
        "data" + le32(static_cast<uint32_t>(samples.size() * 2)) +
        std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
    std::string body = "WAVE" + fmt + list + data;
    return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

// A long 16-bit WAV file is checked by its header when loaded and read when first played: its
// samples are those the file holds then, and a file that changed or went in between plays as
// silence of the length it had, said once. One whose sound starts beyond the header the loader
// looks at is read whole at once.
TEST(AudioClipTest, ALongSixteenBitWavIsReadWhenFirstPlayed) {
    const std::vector<int16_t> before(6000, 1000), after(6000, -2000), silence(6000, 0);
    const std::string other = Wav16(std::vector<int16_t>(6000, -2000), 10);
    const struct {
        const char* name;
        size_t listBytes;
        std::string replacement;  // empty: the file is removed
        const std::vector<int16_t>& plays;
        const char* says;
    } cases[] = {
        {"rewritten.wav", 0, Wav16(after), after, nullptr},
        {"cut.wav", 0, Wav16(before).substr(0, 100), silence, "changed since it was loaded"},
        {"relaid.wav", 0, other, silence, "changed since it was loaded"},
        {"removed.wav", 0, "", silence, "cannot open file"},
        {"late_sound.wav", 5000, Wav16(after, 5000), before, nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(c.name);
        std::ofstream(path, std::ios::binary) << Wav16(before, c.listBytes);
        auto loaded = AudioClip::Load(path);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const AudioClip& clip = *loaded.value();
        EXPECT_EQ(clip.frames(), 6000) << c.name;
        EXPECT_EQ(clip.channels(), 1) << c.name;
        EXPECT_EQ(clip.frequency(), 22050) << c.name;
        if (c.replacement.empty())
            std::remove(path.c_str());
        else
            std::ofstream(path, std::ios::binary | std::ios::trunc) << c.replacement;
        LogCapture capture;
        EXPECT_EQ(clip.samples(), c.plays) << c.name;
        EXPECT_EQ(clip.samples(), c.plays) << c.name << ", asked again";
        if (c.says != nullptr) {
            EXPECT_EQ(capture.Count(LogLevel::Error, path), 1) << c.name;
            EXPECT_EQ(capture.Count(LogLevel::Error, c.says), 1) << c.name;
        } else {
            EXPECT_TRUE(capture.entries().empty()) << c.name;
        }
        std::remove(path.c_str());
    }
}

TEST(AudioClipTest, OggVorbisDecodesToItsLengthAndPitch) {
    auto loaded = AudioClip::Load(std::string(GPR_TEST_DATA_DIR) + "/tone.ogg");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AudioClip& clip = *loaded.value();
    EXPECT_EQ(clip.name, "tone");
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_EQ(clip.frequency(), 22050);
    EXPECT_NEAR(clip.length(), 0.5f, 0.01f);
    EXPECT_NEAR(Frequency(clip), 440.0, 8.0);
}

TEST(AudioClipTest, UnreadableFilesFailWithTheirPath) {
    std::string garbage = TempPath("garbage.ogg");
    std::ofstream(garbage) << "not audio";
    for (const std::string& path : {std::string("/nonexistent/coin.wav"), garbage}) {
        auto loaded = AudioClip::Load(path);
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().find(path), std::string::npos) << loaded.error();
    }
    std::remove(garbage.c_str());
}

TEST(AudioClipTest, OnlyBoundedFilesInsideTheDataFolderAreRead) {
    test::TempFolder dir;
    dir.Write("data/sounds/huge.wav", "RIFF");
    std::filesystem::resize_file(dir.File("data/sounds/huge.wav"), kMaxSoundFileBytes + 1);
    dir.Write("outside.wav", "RIFF");
    const std::string before = DataDirectory::Path();
    DataDirectory::Set(dir.File("data"));
    struct Case {
        Result<AudioClipRef> loaded;
        std::string says;
    };
    const Case cases[] = {
        {AudioClip::LoadFromData("sounds/huge.wav"),
         dir.File("data/sounds/huge.wav") + ": file is " + std::to_string(kMaxSoundFileBytes + 1) +
             " bytes, more than the limit of " + std::to_string(kMaxSoundFileBytes)},
        {AudioClip::LoadFromData("../outside.wav"),
         dir.File("data") + ": \"../outside.wav\" leads out of " + dir.File("data")},
        {AudioClip::LoadFromData("/dev/zero"), "\"/dev/zero\" is an absolute path"},
        {AudioClip::Load("/dev/zero"), "/dev/zero: is not a regular file"},
    };
    DataDirectory::Set(before);
    for (const Case& c : cases) {
        ASSERT_FALSE(c.loaded.ok()) << c.says;
        EXPECT_NE(c.loaded.error().find(c.says), std::string::npos) << c.loaded.error();
    }
}

// A stated chunk length is checked against the file before anything is allocated: a header
// claiming 4 GiB of samples once made the loader allocate them.
TEST(AudioClipTest, DamagedWavHeadersAreRefusedWithTheirPath) {
    auto wav = [](uint32_t dataLength, size_t keep) {
        std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 44,   0,    0,   0,   'W',  'A',
                                     'V', 'E', 'f', 'm', 't',  ' ',  16,  0,   0,    0,
                                     1,   0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                                     0,   0,   2,   0,   16,   0,    'd', 'a', 't',  'a'};
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(dataLength >> (8 * i)));
        file.insert(file.end(), 8, 0x10);
        file.resize(std::min(keep, file.size()));
        return file;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"huge_data.wav", wav(0xFC000080u, 1000), "claims 4227858560 bytes"},
        {"long_data.wav", wav(9, 1000), "claims 9 bytes"},
        {"cut_header.wav", wav(8, 30), "claims"},
        {"not_riff.wav", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF WAVE"},
        {"empty_data.wav", wav(0, 44), "holds no sound"},
        {"half_frame.wav", wav(1, 46), "holds no sound"},
    };
    for (const auto& c : cases) {
        std::string path = TempPath(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.bytes.data()),
                   static_cast<long>(c.bytes.size()));
        auto loaded = AudioClip::Load(path);
        ASSERT_FALSE(loaded.ok()) << c.name;
        EXPECT_NE(loaded.error().find(path), std::string::npos) << loaded.error();
        EXPECT_NE(loaded.error().find(c.says), std::string::npos) << loaded.error();
        std::remove(path.c_str());
    }
    // The same header with its stated length intact still loads.
    std::string good = TempPath("intact.wav");
    auto bytes = wav(8, 1000);
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    auto loaded = AudioClip::Load(good);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value()->frames(), 4);
    std::remove(good.c_str());
}

}  // namespace
}  // namespace gpr

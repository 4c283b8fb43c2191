#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <vorbis/vorbisfile.h>

#include "platform/assets/DataPath.h"
#include "platform/assets/TempFolder.h"
#include "platform/audio/AudioClip.h"

namespace gpr {
namespace {

// Rising zero crossings per second of the first channel.
double Frequency(const AudioClip& clip) {
    int crossings = 0;
    const auto& s = clip.samples();
    for (int f = 1; f < clip.frames(); ++f) {
        // Samples of all channels are interleaved, so multiplying a frame number by the channel
        // count lands on the first channel. Counting zero as positive makes a crossing that
        // touches zero count once.
        if (s[(f - 1) * clip.channels()] < 0 && s[f * clip.channels()] >= 0)
            ++crossings;
    }
    // A tone of 440 Hz lasting half a second crosses about 220 times, and 220 / 0.5 is 440. One
    // crossing more or less shifts that result by 2. The clip must not be empty, since its length
    // is the divisor.
    return crossings / clip.length();
}

// These files are not cleaned up by themselves: each test removes its own and needs a name that no
// other test uses.
std::string TempPath(const char* name) {
    return std::string(GPR_BINARY_DIR) + "/" + name;
}

TEST(AudioClipTest, CreateGivesLengthInSeconds) {
    // 44100 samples in 2 channels are 22050 frames, which at 22050 frames per second last one
    // second.
    auto stereo = AudioClip::Create("s", std::vector<int16_t>(44100), 2, 22050);
    EXPECT_FLOAT_EQ(stereo->length(), 1.0f);
    EXPECT_EQ(stereo->frames(), 22050);
    auto empty = AudioClip::Create("e", {}, 1, 22050);
    EXPECT_FLOAT_EQ(empty->length(), 0.0f);
    EXPECT_NE(stereo->id(), empty->id());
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
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before Load opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));

    auto loaded = AudioClip::Load(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AudioClip& clip = *loaded.value();
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.frequency(), 22050);
    ASSERT_EQ(clip.frames(), 4);
    // Left and right alternate, so s[6] and s[7] are the two channels of the last frame. With 128
    // as silence and a step worth 256, 192 becomes (192 - 128) * 256 = 16384 and 64 becomes
    // -16384. The tolerance is one such step.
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

TEST(AudioClipTest, OggVorbisDecodesToItsLengthAndPitch) {
    auto loaded = AudioClip::Load(std::string(GPR_TEST_DATA_DIR) + "/tone.ogg");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AudioClip& clip = *loaded.value();
    EXPECT_EQ(clip.name, "tone");
    EXPECT_EQ(clip.channels(), 1);
    EXPECT_EQ(clip.frequency(), 22050);
    // Vorbis is lossy, so length and pitch are compared with a tolerance and the samples
    // themselves are not.
    EXPECT_NEAR(clip.length(), 0.5f, 0.01f);
    EXPECT_NEAR(Frequency(clip), 440.0, 8.0);
}

// A long Ogg Vorbis file (the menu music) loads from its header alone: its length is known and
// its samples are decoded when first asked for, at once, on a worker or a slice at a time (as
// where there are no threads), each way to the same samples.
TEST(AudioClipTest, LongOggClipsDecodeWhenFirstNeeded) {
    auto music = AudioClip::LoadFromData("sounds/menu_music.ogg");
    ASSERT_TRUE(music.ok()) << music.error();
    const AudioClip& clip = *music.value();
    EXPECT_FALSE(clip.ready());
    EXPECT_GT(clip.length(), 60.0f);
    clip.Prepare();
    EXPECT_EQ(clip.samples().size(), static_cast<size_t>(clip.frames()) * 2);
    EXPECT_TRUE(clip.ready());

    auto again = AudioClip::LoadFromData("sounds/menu_music.ogg");
    ASSERT_TRUE(again.ok()) << again.error();
    int slices = 0;
    while (!again.value()->ready() && slices < 1000) {
        again.value()->DecodeSome();
        ++slices;
    }
    EXPECT_GT(slices, 20) << "a minute of music is many slices";
    EXPECT_TRUE(again.value()->samples() == clip.samples());

    // What a decoder gives is cut or padded to the stated length.
    for (size_t made : {size_t{10}, size_t{1000}}) {
        AudioClip later("later", 2, 22050, 100, [made] { return std::vector<int16_t>(made, 7); });
        EXPECT_FLOAT_EQ(later.length(), 100.0f / 22050.0f);
        ASSERT_EQ(later.samples().size(), 200u);
        EXPECT_EQ(later.samples().front(), 7);
        EXPECT_EQ(later.samples().back(), made >= 200 ? 7 : 0);
    }
}

// Reads an Ogg Vorbis file through the decoder, for the reference.
struct DecoderView {
    int channels = 0;
    long rate = 0;
    int64_t frames = 0;
};
DecoderView AskTheDecoder(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return {};
    const ov_callbacks callbacks{[](void* out, size_t size, size_t count, void* f) {
                                     return std::fread(out, size, count, static_cast<FILE*>(f));
                                 },
                                 [](void* f, ogg_int64_t offset, int whence) {
                                     return std::fseek(static_cast<FILE*>(f),
                                                       static_cast<long>(offset), whence);
                                 },
                                 [](void* f) { return std::fclose(static_cast<FILE*>(f)); },
                                 [](void* f) { return std::ftell(static_cast<FILE*>(f)); }};
    OggVorbis_File vorbis;
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, callbacks) != 0) {
        std::fclose(file);
        return {};
    }
    DecoderView view{ov_info(&vorbis, -1)->channels, ov_info(&vorbis, -1)->rate,
                     ov_pcm_total(&vorbis, -1)};
    ov_clear(&vorbis);
    return view;
}

// A long Ogg Vorbis clip is measured from its first and last pages as the decoder measures it,
// and read when first needed: a file gone or changed by then plays as silence of its length,
// said on the error stream. One whose last page is damaged is read whole at load instead (the
// decoder finds its length), so a later change does not reach it.
TEST(AudioClipTest, LongOggClipsAreMeasuredFromTheirPagesAndReadWhenFirstNeeded) {
    const std::string sounds = std::string(GPR_DATA_DIR) + "/sounds/";
    for (const char* music : {"menu_music.ogg", "level_music_grass.ogg", "level_music_snow.ogg"}) {
        auto clip = AudioClip::Load(sounds + music);
        ASSERT_TRUE(clip.ok()) << clip.error();
        const DecoderView decoder = AskTheDecoder(sounds + music);
        EXPECT_EQ(clip.value()->channels(), std::min(decoder.channels, 2)) << music;
        EXPECT_EQ(clip.value()->frequency(), decoder.rate) << music;
        EXPECT_EQ(clip.value()->frames(), decoder.frames) << music;
    }

    std::ifstream in(sounds + "menu_music.ogg", std::ios::binary);
    const std::string music((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string damagedEnd = music;
    damagedEnd[damagedEnd.size() - 10] ^= 0x5A;
    const struct {
        const char* name;
        const std::string& file;
        const char* replacement;  // null: the file is removed
        bool plays;
        const char* says;
    } cases[] = {
        {"kept.ogg", music, nullptr, true, ""},
        {"replaced.ogg", music, "level_music_snow.ogg", false, "changed since it was loaded"},
        {"removed.ogg", music, nullptr, false, "cannot open file"},
        {"damaged_end.ogg", damagedEnd, "level_music_snow.ogg", true, ""},
    };
    for (const auto& c : cases) {
        const std::string path = TempPath(c.name);
        std::ofstream(path, std::ios::binary) << c.file;
        auto loaded = AudioClip::Load(path);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const AudioClip& clip = *loaded.value();
        EXPECT_FALSE(clip.ready()) << c.name;
        const int frames = clip.frames();
        if (c.replacement != nullptr)
            std::filesystem::copy_file(sounds + c.replacement, path,
                                       std::filesystem::copy_options::overwrite_existing);
        else if (!c.plays)
            std::remove(path.c_str());
        testing::internal::CaptureStderr();
        const std::vector<int16_t>& samples = clip.samples();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(samples.size(), static_cast<size_t>(frames) * 2) << c.name;
        const bool audible =
            std::any_of(samples.begin(), samples.end(), [](int16_t v) { return v != 0; });
        EXPECT_EQ(audible, c.plays) << c.name;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        if (c.plays)
            EXPECT_EQ(said, "") << c.name;
        else
            EXPECT_NE(said.find(path), std::string::npos) << c.name << ": " << said;
        std::remove(path.c_str());
    }
}

// A clip that goes while its worker decodes stops after the slice under way instead of waiting
// for the whole sound (a game quitting right after the menu's music started).
TEST(AudioClipTest, AClipGoingWhileItDecodesStopsAfterItsSlice) {
    if (!GPR_AUDIO_WORKERS)
        GTEST_SKIP() << "no decoding workers here";
    std::atomic<int> slices{0};
    {
        AudioClip music("music", 2, 22050, 1000,
                        AudioClip::SliceDecoder([&](std::vector<int16_t>&) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                            return ++slices >= 10000;  // ten seconds of slices at most
                        }));
        music.Prepare();
        while (slices == 0)
            std::this_thread::yield();
    }
    EXPECT_LT(slices.load(), 10000);
}

TEST(AudioClipTest, UnreadableFilesFailWithTheirPath) {
    std::string garbage = TempPath("garbage.ogg");
    std::ofstream(garbage) << "not audio";
    // One path does not exist and the other opens but holds no audio, so both the opening and the
    // decoding stage must name the file.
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
    // Grows the file to one byte over the limit without writing the contents from here.
    std::filesystem::resize_file(dir.File("data/sounds/huge.wav"), kMaxSoundFileBytes + 1);
    // This file exists, so its refusal below comes from the path check and not from a failed open.
    dir.Write("outside.wav", "RIFF");
    const std::string before = DataDirectory::Path();
    DataDirectory::Set(dir.File("data"));
    struct Case {
        Result<AudioClipRef> loaded;
        std::string says;
    };
    // The loads run while this array is being filled, that is, while the data folder points at the
    // temporary one. The results are judged only after it has been restored, so a failed assertion
    // cannot leave it changed.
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
    // Builds a 44-byte header that states dataLength, followed by 8 bytes of samples whatever was
    // stated, and keeps the first keep bytes. The whole is 52 bytes, so a keep of 1000 cuts
    // nothing.
    auto wav = [](uint32_t dataLength, size_t keep) {
        std::vector<uint8_t> file = {'R', 'I', 'F', 'F', 44,   0,    0,   0,   'W',  'A',
                                     'V', 'E', 'f', 'm', 't',  ' ',  16,  0,   0,    0,
                                     1,   0,   1,   0,   0x22, 0x56, 0,   0,   0x44, 0xAC,
                                     0,   0,   2,   0,   16,   0,    'd', 'a', 't',  'a'};
        // The length is stored with its lowest byte first: 8 becomes 8, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(dataLength >> (8 * i)));
        file.insert(file.end(), 8, 0x10);
        // Without min, a large keep would pad the file with zeros and make a false length come
        // true.
        file.resize(std::min(keep, file.size()));
        return file;
    };
    // The lengths are wrong in different ways: 9 is one more than the 8 bytes present, and a cut
    // at 30 ends before the sample data begins. A stated length of 1 is less than one 2-byte
    // frame, so it counts as no sound, although two bytes are there.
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
    // 8 bytes of one-channel 16-bit samples are 4 frames.
    EXPECT_EQ(loaded.value()->frames(), 4);
    std::remove(good.c_str());
}

}  // namespace
}  // namespace gpr

#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <vorbis/vorbisfile.h>

#include "platform/assets/AssetFile.h"
#include "platform/assets/DataPath.h"

namespace gpr {

namespace {

// Starts at 1, so no clip gets id 0; being atomic, it gives distinct ids even when clips are built
// on several threads.
std::atomic<uint64_t> gNextClipId{1};

// Folds only ASCII capitals of s, so the suffix must be given in lower case: "Coin.OGG" ends with
// ".ogg".
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// The folder is cut off before the dot is sought, so a dot in a folder name does no harm:
// "v1.2/coin.wav" gives "coin".
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// Ten minutes of 48 kHz stereo, far beyond any music loop of the game.
constexpr size_t kMaxClipSamples = size_t{48000} * 2 * 600;

// Clips are read whole by the bounded reader: a device, a pipe or a file beyond
// kMaxSoundFileBytes is refused before anything is read, so a damaged or hostile header cannot
// make a decoder allocate gigabytes.
Result<std::string> ReadClipFile(const std::string& path) {
    return ReadTextFile(path, kMaxSoundFileBytes);
}

uint32_t ReadLe32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// SDL trusts a chunk's stated length and allocates it before reading: every chunk must fit in
// the file. Returns an empty string when the chunks are sound.
std::string CheckWavChunks(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return "not a RIFF WAVE file";
    size_t at = 12;
    // Needs a full 8-byte chunk header, which keeps ReadLe32 and the subtraction for `left` within
    // bounds. Fewer than 8 trailing bytes are ignored.
    while (at + 8 <= bytes.size()) {
        std::string id = bytes.substr(at, 4);
        uint64_t length = ReadLe32(bytes, at + 4);
        size_t left = bytes.size() - at - 8;
        if (length > left)
            return "chunk \"" + id + "\" claims " + std::to_string(length) +
                   " bytes but the file holds " + std::to_string(left) + " after it";
        // Chunks are padded to an even length and the pad byte is not counted in the stated one: a
        // 5-byte chunk advances by 8 + 5 + 1 = 14. A pad missing at the end of the file merely
        // puts `at` past the end, which stops the loop.
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return {};
}

// libvorbisfile reads the clip from memory through these.
struct MemoryStream {
    // Borrowed: the string must outlive the decoder. `at` stays between 0 and its size, which
    // StreamRead relies on when it subtracts.
    const std::string* bytes;
    size_t at = 0;
};

size_t StreamRead(void* out, size_t size, size_t count, void* source) {
    auto* in = static_cast<MemoryStream*>(source);
    if (size == 0)
        return 0;
    // Delivers whole items only, as fread does: with 10 bytes left, a request for 5 items of 4
    // bytes yields 2 items and moves on by 8. At the end it returns 0.
    size_t items = std::min(count, (in->bytes->size() - in->at) / size);
    std::memcpy(out, in->bytes->data() + in->at, items * size);
    in->at += items * size;
    return items;
}

int StreamSeek(void* source, ogg_int64_t offset, int whence) {
    auto* in = static_cast<MemoryStream*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(in->at)
                                            : static_cast<ogg_int64_t>(in->bytes->size());
    ogg_int64_t to = base + offset;
    // Seeking exactly to the end is allowed, as the decoder does that to learn the length. A
    // refused seek leaves the position unchanged.
    if (to < 0 || to > static_cast<ogg_int64_t>(in->bytes->size()))
        return -1;
    in->at = static_cast<size_t>(to);
    return 0;
}

long StreamTell(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

// An Ogg Vorbis stream decoded piece by piece from its bytes in memory.
class OggReader {
  public:
    OggReader(std::shared_ptr<const std::string> bytes, std::string path)
        : bytes_(std::move(bytes)), path_(std::move(path)), stream_{bytes_.get()} {}
    ~OggReader() {
        if (open_)
            ov_clear(&vorbis_);
    }
    OggReader(const OggReader&) = delete;
    OggReader& operator=(const OggReader&) = delete;

    // Appends up to maxFrames more frames to out; true once the stream has ended. Fails on
    // damaged data or a sound beyond ten minutes.
    Result<bool> Read(std::vector<int16_t>& out, size_t maxFrames) {
        using R = Result<bool>;
        if (!open_) {
            const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
            if (ov_open_callbacks(&stream_, &vorbis_, nullptr, 0, callbacks) != 0)
                return R::Fail(path_ + ": not a readable Ogg Vorbis file");
            open_ = true;
            sourceChannels_ = ov_info(&vorbis_, -1)->channels;
            block_.resize(size_t{8192} * static_cast<size_t>(sourceChannels_));
        }
        // More than stereo: keep the first two channels, which carry left and right.
        const int channels = sourceChannels_ >= 2 ? 2 : 1;
        for (size_t done = 0; done < maxFrames;) {
            long got = ov_read(&vorbis_, block_.data(), static_cast<int>(block_.size()), 0, 2, 1,
                               &section_);
            if (got == OV_HOLE)
                continue;  // a lost page: the decoder resynchronises on the next one
            if (got < 0)
                return R::Fail(path_ + ": damaged Ogg Vorbis data");
            if (got == 0)
                return true;
            // A chained stream may change its layout between sections; only the first is kept.
            const vorbis_info* now = ov_info(&vorbis_, section_);
            if (now == nullptr || now->channels != sourceChannels_)
                return true;
            const auto* pcm = reinterpret_cast<const int16_t*>(block_.data());
            const size_t frames =
                static_cast<size_t>(got) / (2 * static_cast<size_t>(sourceChannels_));
            for (size_t f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c)
                    out.push_back(pcm[f * static_cast<size_t>(sourceChannels_) + c]);
            if (out.size() > kMaxClipSamples)
                return R::Fail(path_ + ": the sound is longer than ten minutes");
            done += frames;
        }
        return false;
    }

  private:
    std::shared_ptr<const std::string> bytes_;
    std::string path_;
    MemoryStream stream_;
    OggVorbis_File vorbis_{};
    bool open_ = false;
    int sourceChannels_ = 1;
    int section_ = 0;
    std::vector<char> block_;
};

// Decodes a whole Ogg Vorbis stream; fails on damaged data or a sound beyond ten minutes.
Result<std::vector<int16_t>> DecodeOgg(std::shared_ptr<const std::string> bytes,
                                       const std::string& path) {
    using R = Result<std::vector<int16_t>>;
    OggReader reader(std::move(bytes), path);
    std::vector<int16_t> samples;
    for (;;) {
        auto ended = reader.Read(samples, kMaxClipSamples);
        if (!ended)
            return R::Fail(ended.error());
        if (ended.value())
            break;
    }
    if (samples.empty())
        return R::Fail(path + ": the Ogg Vorbis file holds no sound");
    return samples;
}

// Clips above this size are decoded when first needed; smaller ones at once, so a damaged
// effect is reported when it is loaded.
constexpr size_t kDeferredOggBytes = 256 * 1024;

// The layout of a long Ogg Vorbis file read from its pages, without the decoder: the first
// page's identification header gives channels and rate, the last page's granule position the
// length in frames. A file that is not plainly one Vorbis stream (chained, damaged, cut) gives
// nothing, and the decoder reads it at load as any other.
struct OggLayout {
    int channels = 0;  // as the clip keeps them: one, or two of any more
    int rate = 0;
    int64_t frames = 0;
    bool operator==(const OggLayout&) const = default;
};

uint32_t OggCrc(std::string_view page) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        // The checksum field itself counts as zeros.
        const uint8_t byte = i >= 22 && i < 26 ? 0 : static_cast<uint8_t>(page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

struct OggPage {
    uint8_t type = 0;  // 2: first of its stream, 4: last
    int64_t granule = 0;
    uint32_t serial = 0;
    size_t bodyAt = 0;
    size_t end = 0;
};

uint64_t ReadLe64(std::string_view bytes, size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// The page at `at`, whole and with a sound checksum.
std::optional<OggPage> ReadOggPage(std::string_view bytes, size_t at) {
    if (at + 27 > bytes.size() || bytes.compare(at, 4, "OggS") != 0 || bytes[at + 4] != 0)
        return std::nullopt;
    const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
    if (at + 27 + segments > bytes.size())
        return std::nullopt;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i)
        body += static_cast<uint8_t>(bytes[at + 27 + i]);
    OggPage page;
    page.bodyAt = at + 27 + segments;
    page.end = page.bodyAt + body;
    if (page.end > bytes.size())
        return std::nullopt;
    if (OggCrc(bytes.substr(at, page.end - at)) != ReadLe32(bytes, at + 22))
        return std::nullopt;
    page.type = static_cast<uint8_t>(bytes[at + 5]);
    page.granule = static_cast<int64_t>(ReadLe64(bytes, at + 6));
    page.serial = ReadLe32(bytes, at + 14);
    return page;
}

// From the file's first bytes and its last ones (ending where the file ends).
std::optional<OggLayout> FindOggLayout(std::string_view head, std::string_view tail) {
    const std::optional<OggPage> first = ReadOggPage(head, 0);
    // The identification header: alone on the first page, 30 bytes.
    if (!first || (first->type & 2) == 0 || first->end - first->bodyAt != 30)
        return std::nullopt;
    const std::string_view id = head.substr(first->bodyAt, 30);
    if (id[0] != 1 || id.compare(1, 6, "vorbis") != 0 || ReadLe32(id, 7) != 0)
        return std::nullopt;
    const int sourceChannels = static_cast<uint8_t>(id[11]);
    const uint32_t rate = ReadLe32(id, 12);
    if (sourceChannels < 1 || rate < 1000 || rate > 192000)
        return std::nullopt;
    OggLayout layout{sourceChannels >= 2 ? 2 : 1, static_cast<int>(rate), 0};
    // The last page: the one that ends the stream exactly where the file ends.
    for (size_t at = tail.size() >= 27 ? tail.size() - 27 : 0;; --at) {
        if (tail.compare(at, 4, "OggS") == 0) {
            const std::optional<OggPage> last = ReadOggPage(tail, at);
            if (last && last->end == tail.size()) {
                if ((last->type & 4) == 0 || last->serial != first->serial || last->granule <= 0)
                    return std::nullopt;
                layout.frames = last->granule;
                break;
            }
        }
        if (at == 0)
            return std::nullopt;
    }
    if (static_cast<uint64_t>(layout.frames) * static_cast<uint64_t>(layout.channels) >
        kMaxClipSamples)
        return std::nullopt;
    return layout;
}

// An Ogg page holds at most 65,307 bytes.
constexpr size_t kOggHeadBytes = 4096;
constexpr size_t kOggTailBytes = 65536;

std::optional<OggLayout> ProbeLongOgg(const std::string& path) {
    size_t size = 0;
    auto head = ReadFilePart(path, kMaxSoundFileBytes, 0, kOggHeadBytes, size);
    if (!head || size <= kDeferredOggBytes)
        return std::nullopt;
    size_t tailSize = 0;
    auto tail = ReadFilePart(path, kMaxSoundFileBytes, size - std::min(size, kOggTailBytes),
                             kOggTailBytes, tailSize);
    if (!tail || tailSize != size)
        return std::nullopt;
    return FindOggLayout(head.value(), tail.value());
}

// About a second and a half of sound a slice: a couple of milliseconds of decoding.
constexpr size_t kSliceFrames = 48000;

// The slices of an Ogg clip from its bytes. Errors are found only now, maybe on a worker
// thread, so they are said on the error stream (the log belongs to the main thread): the clip
// keeps its length and plays silence where data is gone.
AudioClip::SliceDecoder OggSlices(std::shared_ptr<const std::string> file,
                                  const std::string& path) {
    auto reader = std::make_shared<OggReader>(std::move(file), path);
    return [reader, path](std::vector<int16_t>& out) {
        auto ended = reader->Read(out, kSliceFrames);
        if (!ended) {
            std::fprintf(stderr, "%s\n", ended.error().c_str());
            return true;
        }
        return ended.value();
    };
}

// A probed clip's slices: its file is read when the first is asked for. A file gone or
// changed since it was probed plays as silence of the length it had.
AudioClip::SliceDecoder ProbedOggSlices(const std::string& path, const OggLayout& layout) {
    auto slices = std::make_shared<AudioClip::SliceDecoder>();
    return [slices, path, layout](std::vector<int16_t>& out) {
        if (!*slices) {
            auto bytes = ReadClipFile(path);
            if (!bytes) {
                std::fprintf(stderr, "%s; the sound plays as silence\n", bytes.error().c_str());
                return true;
            }
            if (FindOggLayout(bytes.value(), bytes.value()) != layout) {
                std::fprintf(stderr,
                             "%s: the file changed since it was loaded; the sound plays as "
                             "silence\n",
                             path.c_str());
                return true;
            }
            *slices =
                OggSlices(std::make_shared<const std::string>(std::move(bytes).value()), path);
        }
        return (*slices)(out);
    };
}

Result<AudioClipRef> LoadOgg(const std::string& path) {
    // A long clip that is plainly one Vorbis stream is measured from its pages and read when
    // first needed: a run that never plays it (headless) neither reads it nor maps the decoder.
    if (std::optional<OggLayout> layout = ProbeLongOgg(path)) {
        return AudioClipRef(std::make_shared<const AudioClip>(
            BaseName(path), layout->channels, layout->rate, static_cast<int>(layout->frames),
            ProbedOggSlices(path, *layout)));
    }
    auto bytes = ReadClipFile(path);
    if (!bytes)
        return Result<AudioClipRef>::Fail(bytes.error());
    MemoryStream stream{&bytes.value()};
    OggVorbis_File vorbis;
    const ov_callbacks callbacks{StreamRead, StreamSeek, nullptr, StreamTell};
    if (ov_open_callbacks(&stream, &vorbis, nullptr, 0, callbacks) != 0)
        return Result<AudioClipRef>::Fail(path + ": not a readable Ogg Vorbis file");
    const vorbis_info* info = ov_info(&vorbis, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1000 || info->rate > 192000) {
        ov_clear(&vorbis);
        return Result<AudioClipRef>::Fail(path + ": no usable sample rate or channels");
    }
    const int channels = info->channels >= 2 ? 2 : 1;
    const int rate = static_cast<int>(info->rate);
    // The stream's length from its last page, without decoding it.
    const ogg_int64_t total = ov_pcm_total(&vorbis, -1);
    ov_clear(&vorbis);
    const bool knownLength =
        total > 0 &&
        static_cast<uint64_t>(total) * static_cast<uint64_t>(channels) <= kMaxClipSamples;
    auto file = std::make_shared<const std::string>(std::move(bytes).value());
    if (file->size() <= kDeferredOggBytes || !knownLength) {
        auto samples = DecodeOgg(file, path);
        if (!samples)
            return Result<AudioClipRef>::Fail(samples.error());
        return AudioClip::Create(BaseName(path), std::move(samples).value(), channels, rate);
    }
    return AudioClipRef(std::make_shared<const AudioClip>(
        BaseName(path), channels, rate, static_cast<int>(total), OggSlices(file, path)));
}

// The samples of a plain 16-bit PCM WAV file (mono or stereo), the game's own format, read
// without SDL: a headless run then never loads it. False for anything else, which SDL decodes.
bool ReadPcm16(const std::string& bytes, std::vector<int16_t>& samples, int& channels, int& rate) {
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= bytes.size()) {
        const std::string_view id(bytes.data() + at, 4);
        const size_t length = ReadLe32(bytes, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (length < 16)
                return false;
            auto le16 = [&](size_t i) {
                return static_cast<uint16_t>(static_cast<uint8_t>(bytes[body + i]) |
                                             static_cast<uint8_t>(bytes[body + i + 1]) << 8);
            };
            channels = le16(2);
            rate = static_cast<int>(ReadLe32(bytes, body + 4));
            if (le16(0) != 1 || le16(14) != 16 || (channels != 1 && channels != 2) ||
                le16(12) != 2 * channels || rate <= 0)
                return false;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || length == 0)
                return false;
            // Whole frames only: sound backends take nothing else.
            const size_t frames = length / (2 * static_cast<size_t>(channels));
            if (frames == 0)
                return false;
            samples.resize(frames * static_cast<size_t>(channels));
            std::memcpy(samples.data(), bytes.data() + body, samples.size() * sizeof(int16_t));
            return true;
        }
        at = body + length + (length & 1);
    }
    return false;
}

Result<AudioClipRef> LoadWav(const std::string& path) {
    auto file = ReadClipFile(path);
    if (!file)
        return Result<AudioClipRef>::Fail(file.error());
    if (std::string bad = CheckWavChunks(file.value()); !bad.empty())
        return Result<AudioClipRef>::Fail(path + ": " + bad);
    {
        std::vector<int16_t> samples;
        int channels = 0;
        int rate = 0;
        static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
        if (ReadPcm16(file.value(), samples, channels, rate))
            return AudioClip::Create(BaseName(path), std::move(samples), channels, rate);
    }
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* in = SDL_RWFromConstMem(file.value().data(), static_cast<int>(file.value().size()));
    if (in == nullptr || SDL_LoadWAV_RW(in, 1, &format, &buffer, &length) == nullptr)
        return Result<AudioClipRef>::Fail(path + ": " + SDL_GetError());
    if (format.freq <= 0 || format.channels < 1) {
        SDL_FreeWAV(buffer);
        return Result<AudioClipRef>::Fail(path + ": no sample rate or channels");
    }
    // Nothing to convert or copy (and no buffer to copy from).
    if (length == 0) {
        SDL_FreeWAV(buffer);
        return Result<AudioClipRef>::Fail(path + ": the WAV file holds no sound");
    }
    int outChannels = format.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    int built = SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS,
                                  static_cast<Uint8>(outChannels), format.freq);
    if (built < 0) {
        SDL_FreeWAV(buffer);
        return Result<AudioClipRef>::Fail(path + ": " + SDL_GetError());
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built == 1 && SDL_ConvertAudio(&cvt) != 0)
        return Result<AudioClipRef>::Fail(path + ": " + SDL_GetError());
    size_t bytes = built == 1 ? static_cast<size_t>(cvt.len_cvt) : length;
    // A data chunk that ends inside a frame loses that partial frame: sound backends take
    // whole frames only.
    size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(outChannels);
    std::vector<int16_t> samples(bytes / frameBytes * static_cast<size_t>(outChannels));
    if (samples.empty())
        return Result<AudioClipRef>::Fail(path +
                                          ": the WAV file holds less than one frame of sound");
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    return AudioClip::Create(BaseName(path), std::move(samples), outChannels, format.freq);
}

}  // namespace

AudioClip::AudioClip(std::string clipName, std::vector<int16_t> samples, int channels,
                     int frequency)
    : name(std::move(clipName)),
      samples_(std::move(samples)),
      channels_(channels == 2 ? 2 : 1),
      frequency_(frequency),
      id_(gNextClipId.fetch_add(1)) {
    frames_ = static_cast<int>(samples_.size()) / channels_;
    samples_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
}

AudioClip::AudioClip(std::string clipName, int channels, int frequency, int frames,
                     SliceDecoder decode)
    : name(std::move(clipName)),
      channels_(channels == 2 ? 2 : 1),
      frequency_(frequency),
      frames_(std::max(0, frames)),
      id_(gNextClipId.fetch_add(1)),
      decode_(std::move(decode)),
      ready_(false) {}

AudioClip::AudioClip(std::string clipName, int channels, int frequency, int frames,
                     std::function<std::vector<int16_t>()> decode)
    : AudioClip(std::move(clipName), channels, frequency, frames,
                SliceDecoder([decode = std::move(decode)](std::vector<int16_t>& out) {
                    out = decode();
                    return true;
                })) {}

AudioClip::~AudioClip() {
    // A worker still decoding holds this clip's members: it stops after its slice, and
    // finishes first (a game quitting need not wait for a whole piece of music).
    stop_.store(true, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_.valid())
        worker_.wait();
}

bool AudioClip::DecodeSlice() const {
    if (!decode_(samples_))
        return false;
    samples_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0);
    decode_ = nullptr;
    ready_.store(true, std::memory_order_release);
    return true;
}

void AudioClip::Decode() const {
    while (!stop_.load(std::memory_order_relaxed) && !DecodeSlice()) {
    }
}

const std::vector<int16_t>& AudioClip::samples() const {
    if (ready())
        return samples_;
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_.valid())
        worker_.wait();
    else if (!ready())
        Decode();
    return samples_;
}

void AudioClip::Prepare() const {
#if GPR_AUDIO_WORKERS
    if (ready())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_.valid() || ready())
        return;
    worker_ = std::async(std::launch::async, [this] { Decode(); });
#endif
}

void AudioClip::DecodeSome() const {
    if (ready())
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_.valid() || ready())
        return;
    DecodeSlice();
}

AudioClipRef AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                               int frequency) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels,
                                             frequency);
}

// Whatever does not end in .ogg is tried as WAV, where a foreign format fails the RIFF check.
Result<AudioClipRef> AudioClip::Load(const std::string& path) {
    if (EndsWith(path, ".ogg"))
        return LoadOgg(path);
    return LoadWav(path);
}

Result<AudioClipRef> AudioClip::LoadFromData(const std::string& relativePath) {
    Result<std::string> path = DataDirectory::Resolve(relativePath);
    // The resolver's message does not name the folder, so it is added here; errors from Load
    // already carry the path.
    if (!path)
        return Result<AudioClipRef>::Fail(DataDirectory::Path() + ": " + path.error());
    return Load(path.value());
}

}  // namespace gpr

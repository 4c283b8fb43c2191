#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <vorbis/vorbisfile.h>

#include "platform/app/Log.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/DataPath.h"

namespace gpr {

namespace {

std::atomic<uint64_t> gNextClipId{1};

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

uint32_t ReadLe32(const std::string& bytes, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

// SDL trusts a chunk's stated length and allocates it before reading: every chunk must fit in
// the file. `bytes` is the file's start, fileSize its whole length; `complete` turns false when
// a chunk header lies beyond the bytes given. Returns an empty string when the chunks are sound.
std::string CheckWavChunks(const std::string& bytes, size_t fileSize, bool& complete) {
    complete = true;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return "not a RIFF WAVE file";
    size_t at = 12;
    while (at + 8 <= fileSize) {
        if (at + 8 > bytes.size()) {
            complete = false;
            return {};
        }
        std::string id = bytes.substr(at, 4);
        uint64_t length = ReadLe32(bytes, at + 4);
        size_t left = fileSize - at - 8;
        if (length > left)
            return "chunk \"" + id + "\" claims " + std::to_string(length) +
                   " bytes but the file holds " + std::to_string(left) + " after it";
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return {};
}

// libvorbisfile reads the clip from memory through these.
struct MemoryStream {
    const std::string* bytes;
    size_t at = 0;
};

size_t StreamRead(void* out, size_t size, size_t count, void* source) {
    auto* in = static_cast<MemoryStream*>(source);
    if (size == 0)
        return 0;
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
    if (to < 0 || to > static_cast<ogg_int64_t>(in->bytes->size()))
        return -1;
    in->at = static_cast<size_t>(to);
    return 0;
}

long StreamTell(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->at);
}

Result<AudioClipRef> LoadOgg(const std::string& path) {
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
    const int sourceChannels = info->channels;
    const int rate = static_cast<int>(info->rate);
    // More than stereo: keep the first two channels, which carry left and right.
    const int channels = sourceChannels >= 2 ? 2 : 1;
    std::vector<int16_t> samples;
    std::vector<char> block(size_t{8192} * static_cast<size_t>(sourceChannels));
    int section = 0;
    for (;;) {
        long got =
            ov_read(&vorbis, block.data(), static_cast<int>(block.size()), 0, 2, 1, &section);
        if (got == OV_HOLE)
            continue;  // a lost page: the decoder resynchronises on the next one
        if (got < 0) {
            ov_clear(&vorbis);
            return Result<AudioClipRef>::Fail(path + ": damaged Ogg Vorbis data");
        }
        if (got == 0)
            break;
        // A chained stream may change its layout between sections; only the first is kept.
        const vorbis_info* now = ov_info(&vorbis, section);
        if (now == nullptr || now->channels != sourceChannels)
            break;
        const auto* pcm = reinterpret_cast<const int16_t*>(block.data());
        const size_t frames = static_cast<size_t>(got) / (2 * static_cast<size_t>(sourceChannels));
        for (size_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                samples.push_back(pcm[f * static_cast<size_t>(sourceChannels) + c]);
        if (samples.size() > kMaxClipSamples) {
            ov_clear(&vorbis);
            return Result<AudioClipRef>::Fail(path + ": the sound is longer than ten minutes");
        }
    }
    ov_clear(&vorbis);
    if (samples.empty())
        return Result<AudioClipRef>::Fail(path + ": the Ogg Vorbis file holds no sound");
    return AudioClip::Create(BaseName(path), std::move(samples), channels, rate);
}

// Where a plain 16-bit PCM WAV file (mono or stereo), the game's own format, keeps its sound:
// read without SDL, so a headless run never loads it.
struct Pcm16Layout {
    int channels = 0;
    int rate = 0;
    size_t dataAt = 0;  // the first sample's byte
    size_t frames = 0;  // whole frames only: sound backends take nothing else
    bool operator==(const Pcm16Layout&) const = default;
};

// The layout from the file's start (chunks checked by CheckWavChunks); nothing for any other
// format, which SDL decodes, or when the headers lie beyond the bytes given.
std::optional<Pcm16Layout> FindPcm16(const std::string& bytes, size_t fileSize) {
    Pcm16Layout layout;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= fileSize && at + 8 <= bytes.size()) {
        const std::string_view id(bytes.data() + at, 4);
        const size_t length = ReadLe32(bytes, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (length < 16 || body + 16 > bytes.size())
                return std::nullopt;
            auto le16 = [&](size_t i) {
                return static_cast<uint16_t>(static_cast<uint8_t>(bytes[body + i]) |
                                             static_cast<uint8_t>(bytes[body + i + 1]) << 8);
            };
            layout.channels = le16(2);
            layout.rate = static_cast<int>(ReadLe32(bytes, body + 4));
            if (le16(0) != 1 || le16(14) != 16 || (layout.channels != 1 && layout.channels != 2) ||
                le16(12) != 2 * layout.channels || layout.rate <= 0)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat || length == 0)
                return std::nullopt;
            layout.dataAt = body;
            layout.frames = length / (2 * static_cast<size_t>(layout.channels));
            if (layout.frames == 0)
                return std::nullopt;
            return layout;
        }
        at = body + length + (length & 1);
    }
    return std::nullopt;
}

std::vector<int16_t> CopyPcm16(const std::string& bytes, const Pcm16Layout& layout) {
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    const auto* first = reinterpret_cast<const int16_t*>(bytes.data() + layout.dataAt);
    std::vector<int16_t> samples(layout.frames * static_cast<size_t>(layout.channels));
    std::memcpy(samples.data(), first, samples.size() * sizeof(int16_t));
    return samples;
}

// Enough of a WAV file for its headers: the game's files keep them in the first 44 bytes.
constexpr size_t kWavHeadBytes = 4096;

// A deferred clip's samples, read from its file when first played. A file changed since it was
// checked (or gone) is said once and plays as silence of the length it had.
std::vector<int16_t> ReadDeferredPcm16(const std::string& path, const Pcm16Layout& layout) {
    std::vector<int16_t> silence(layout.frames * static_cast<size_t>(layout.channels));
    auto file = ReadClipFile(path);
    if (!file) {
        Log::Error(file.error() + "; the sound plays as silence");
        return silence;
    }
    bool complete = true;
    const bool sound = CheckWavChunks(file.value(), file.value().size(), complete).empty();
    if (!sound || FindPcm16(file.value(), file.value().size()) != layout) {
        Log::Error(path + ": the file changed since it was loaded; the sound plays as silence");
        return silence;
    }
    return CopyPcm16(file.value(), layout);
}

Result<AudioClipRef> LoadWav(const std::string& path) {
    size_t fileSize = 0;
    auto head = ReadFileStart(path, kMaxSoundFileBytes, kWavHeadBytes, fileSize);
    if (!head)
        return Result<AudioClipRef>::Fail(head.error());
    bool complete = true;
    if (std::string bad = CheckWavChunks(head.value(), fileSize, complete); !bad.empty())
        return Result<AudioClipRef>::Fail(path + ": " + bad);
    if (complete && head.value().size() < fileSize) {
        if (std::optional<Pcm16Layout> layout = FindPcm16(head.value(), fileSize)) {
            return AudioClip::CreateDeferred(
                BaseName(path), layout->channels, layout->rate, static_cast<int>(layout->frames),
                [path, l = *layout] { return ReadDeferredPcm16(path, l); });
        }
    }
    // Anything else is read whole now: a short file, another format, headers further on.
    Result<std::string> file = head.value().size() < fileSize ? ReadClipFile(path) : head;
    if (!file)
        return Result<AudioClipRef>::Fail(file.error());
    if (std::string bad = CheckWavChunks(file.value(), file.value().size(), complete); !bad.empty())
        return Result<AudioClipRef>::Fail(path + ": " + bad);
    if (std::optional<Pcm16Layout> layout = FindPcm16(file.value(), file.value().size()))
        return AudioClip::Create(BaseName(path), CopyPcm16(file.value(), *layout), layout->channels,
                                 layout->rate);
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
      frames_(static_cast<int>(samples_.size()) / channels_),
      id_(gNextClipId.fetch_add(1)) {}

AudioClip::AudioClip(std::string clipName, int channels, int frequency, int frames,
                     SampleReader reader)
    : name(std::move(clipName)),
      reader_(std::move(reader)),
      channels_(channels == 2 ? 2 : 1),
      frequency_(frequency),
      frames_(std::max(frames, 0)),
      id_(gNextClipId.fetch_add(1)) {}

AudioClipRef AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                               int frequency) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels,
                                             frequency);
}

AudioClipRef AudioClip::CreateDeferred(std::string name, int channels, int frequency, int frames,
                                       SampleReader reader) {
    return std::make_shared<const AudioClip>(std::move(name), channels, frequency, frames,
                                             std::move(reader));
}

const std::vector<int16_t>& AudioClip::samples() const {
    std::call_once(read_, [this] {
        if (!reader_)
            return;
        samples_ = reader_();
        reader_ = nullptr;
        samples_.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_));
    });
    return samples_;
}

Result<AudioClipRef> AudioClip::Load(const std::string& path) {
    if (EndsWith(path, ".ogg"))
        return LoadOgg(path);
    return LoadWav(path);
}

Result<AudioClipRef> AudioClip::LoadFromData(const std::string& relativePath) {
    Result<std::string> path = DataDirectory::Resolve(relativePath);
    if (!path)
        return Result<AudioClipRef>::Fail(DataDirectory::Path() + ": " + path.error());
    return Load(path.value());
}

}  // namespace gpr

#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/assets/AssetFile.h"
#include "platform/assets/DataPath.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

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

Result<AudioClipRef> LoadOgg(const std::string& path) {
    int channels = 0;
    int rate = 0;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &decoded);
    if (frames < 0 || decoded == nullptr)
        return Result<AudioClipRef>::Fail(path + ": not a readable Ogg Vorbis file");
    std::vector<int16_t> samples;
    if (channels == 1 || channels == 2) {
        samples.assign(decoded, decoded + static_cast<size_t>(frames) * channels);
    } else {
        // More than stereo: keep the first two channels, which carry left and right.
        samples.resize(static_cast<size_t>(frames) * 2);
        for (int f = 0; f < frames; ++f) {
            samples[f * 2] = decoded[f * channels];
            samples[f * 2 + 1] = decoded[f * channels + 1];
        }
        channels = 2;
    }
    std::free(decoded);
    return AudioClip::Create(BaseName(path), std::move(samples), channels, rate);
}

Result<AudioClipRef> LoadWav(const std::string& path) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &format, &buffer, &length) == nullptr)
        return Result<AudioClipRef>::Fail(path + ": " + SDL_GetError());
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
    std::vector<int16_t> samples(bytes / sizeof(int16_t));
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
      id_(gNextClipId.fetch_add(1)) {}

AudioClipRef AudioClip::Create(std::string name, std::vector<int16_t> samples, int channels,
                               int frequency) {
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels,
                                             frequency);
}

Result<AudioClipRef> AudioClip::Load(const std::string& path) {
    // The decoders read whatever they are given: a device or a huge file must not reach them.
    if (Status file = CheckDataFile(path, kMaxSoundFileBytes); !file)
        return Result<AudioClipRef>::Fail(file.error());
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

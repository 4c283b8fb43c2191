// A sound loaded into memory: 16-bit PCM, mono or stereo, shared by every source that plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/app/Result.h"

namespace gpr {

class AudioClip;
// Clips are shared assets: sources and carriers hold them, nobody deletes them.
using AudioClipRef = std::shared_ptr<const AudioClip>;

// Largest sound file read: 64 MiB, six minutes of CD-quality stereo WAV; clips are short
// effects and loops.
inline constexpr size_t kMaxSoundFileBytes = size_t{64} << 20;

class AudioClip {
  public:
    std::string name;

    // Builds a clip from interleaved samples; channels is 1 or 2, frequency in Hz.
    static AudioClipRef Create(std::string name, std::vector<int16_t> samples, int channels,
                               int frequency);
    // Reads the samples of a deferred clip; returns exactly frames x channels of them.
    using SampleReader = std::function<std::vector<int16_t>()>;
    // A clip whose layout is known and whose samples are read when first asked for.
    static AudioClipRef CreateDeferred(std::string name, int channels, int frequency, int frames,
                                       SampleReader reader);
    // Loads a WAV (any PCM format SDL reads, converted to 16 bit) or an Ogg Vorbis file: a
    // regular file of at most kMaxSoundFileBytes. A plain 16-bit WAV file (the game's own
    // format) is checked by its header; its samples are read when first played, so a clip
    // that never plays (a headless run's) costs no more than its header.
    static Result<AudioClipRef> Load(const std::string& path);
    // Loads a name relative to the data folder ("sounds/coin.wav"), confined to that folder.
    static Result<AudioClipRef> LoadFromData(const std::string& relativePath);

    // Length in seconds at pitch 1.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / frequency_ : 0; }
    int frames() const { return frames_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Interleaved, frames() x channels(); a deferred clip reads them on the first call.
    const std::vector<int16_t>& samples() const;
    // Unique per clip for the process' lifetime (backends key their buffers by it).
    uint64_t id() const { return id_; }

    AudioClip(std::string clipName, std::vector<int16_t> samples, int channels, int frequency);
    AudioClip(std::string clipName, int channels, int frequency, int frames, SampleReader reader);

  private:
    mutable std::vector<int16_t> samples_;
    mutable SampleReader reader_;
    mutable std::once_flag read_;
    int channels_ = 1;
    int frequency_ = 0;
    int frames_ = 0;
    uint64_t id_ = 0;
};

}  // namespace gpr

// A sound loaded into memory: 16-bit PCM, mono or stereo, shared by every source that plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // Loads a WAV (any PCM format SDL reads, converted to 16 bit) or an Ogg Vorbis file: a
    // regular file of at most kMaxSoundFileBytes.
    static Result<AudioClipRef> Load(const std::string& path);
    // Loads a name relative to the data folder ("sounds/coin.wav"), confined to that folder.
    static Result<AudioClipRef> LoadFromData(const std::string& relativePath);

    // Length in seconds at pitch 1.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / frequency_ : 0; }
    int frames() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    // Unique per clip for the process' lifetime (backends key their buffers by it).
    uint64_t id() const { return id_; }

    AudioClip(std::string clipName, std::vector<int16_t> samples, int channels, int frequency);

  private:
    std::vector<int16_t> samples_;
    int channels_ = 1;
    int frequency_ = 0;
    uint64_t id_ = 0;
};

}  // namespace gpr

// A sound loaded into memory: 16-bit PCM, mono or stereo, shared by every source that plays it.
// Long Ogg Vorbis clips (music) are decoded when their samples are first needed, or on a
// worker thread once a backend asks for them with Prepare, so loading one costs only its
// header and a run that never plays it (headless, silent) never decodes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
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
    // Loads a WAV (any PCM format SDL reads, converted to 16 bit) or an Ogg Vorbis file: a
    // regular file of at most kMaxSoundFileBytes.
    static Result<AudioClipRef> Load(const std::string& path);
    // Loads a name relative to the data folder ("sounds/coin.wav"), confined to that folder.
    static Result<AudioClipRef> LoadFromData(const std::string& relativePath);

    // Length in seconds at pitch 1.
    float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / frequency_ : 0; }
    int frames() const { return frames_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Interleaved, frames() × channels() of them; decodes a deferred clip first (waiting for
    // its worker when Prepare started one).
    const std::vector<int16_t>& samples() const;
    // Starts decoding a deferred clip on a worker thread; nothing for a decoded one.
    void Prepare() const;
    // Whether samples() would return at once.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Unique per clip for the process' lifetime (backends key their buffers by it).
    uint64_t id() const { return id_; }

    AudioClip(std::string clipName, std::vector<int16_t> samples, int channels, int frequency);
    // A clip of a known shape whose samples decode() makes later; what it returns is cut or
    // padded with silence to frames × channels.
    AudioClip(std::string clipName, int channels, int frequency, int frames,
              std::function<std::vector<int16_t>()> decode);
    // The same with a decoder that is told through `stop` when the clip goes, so that a clip
    // dropped while its worker decodes (the game quitting) need not wait for the whole sound.
    using Decoder = std::function<std::vector<int16_t>(const std::atomic<bool>& stop)>;
    AudioClip(std::string clipName, int channels, int frequency, int frames, Decoder decode);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

  private:
    void Decode() const;

    mutable std::vector<int16_t> samples_;
    int channels_ = 1;
    int frequency_ = 0;
    int frames_ = 0;
    uint64_t id_ = 0;
    mutable std::mutex mutex_;
    mutable Decoder decode_;  // set until decoded
    mutable std::future<void> worker_;
    mutable std::atomic<bool> ready_{true};
    std::atomic<bool> stop_{false};
};

}  // namespace gpr

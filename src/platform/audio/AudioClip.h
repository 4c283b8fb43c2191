// A sound loaded into memory: 16-bit PCM, mono or stereo, shared by every source that plays it.
// Long Ogg Vorbis clips (music) are decoded when their samples are first needed, or on a
// worker thread once a backend asks for them with Prepare (where there are no threads, as in
// the browser, a slice at a time with DecodeSome), so loading one costs only its header and a
// run that never plays it (headless, silent) never decodes it.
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

#include "platform/base/Result.h"

// Whether long clips may decode on worker threads (the browser build has none).
#ifndef GPR_AUDIO_WORKERS
#ifdef __EMSCRIPTEN__
#define GPR_AUDIO_WORKERS 0
#else
#define GPR_AUDIO_WORKERS 1
#endif
#endif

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
    // Starts decoding a deferred clip on a worker thread; nothing for a decoded one, nor where
    // there are no worker threads.
    void Prepare() const;
    // Decodes one slice of a deferred clip on the calling thread (a few milliseconds' work),
    // for a backend that waits for it without a worker; nothing once decoded or while a worker
    // decodes it.
    void DecodeSome() const;
    // Whether samples() would return at once.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Unique per clip for the process' lifetime (backends key their buffers by it).
    uint64_t id() const { return id_; }

    // Appends the next slice of a clip's samples to its argument; true once there are no more.
    using SliceDecoder = std::function<bool(std::vector<int16_t>&)>;

    AudioClip(std::string clipName, std::vector<int16_t> samples, int channels, int frequency);
    // A clip of a known shape whose samples decode() makes later, slice by slice; what it
    // makes is cut or padded with silence to frames × channels.
    AudioClip(std::string clipName, int channels, int frequency, int frames, SliceDecoder decode);
    // The same with a decoder that makes them all at once.
    AudioClip(std::string clipName, int channels, int frequency, int frames,
              std::function<std::vector<int16_t>()> decode);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

  private:
    // One slice more; true once the clip is ready.
    bool DecodeSlice() const;
    void Decode() const;

    mutable std::vector<int16_t> samples_;
    int channels_ = 1;
    int frequency_ = 0;
    int frames_ = 0;
    uint64_t id_ = 0;
    mutable std::mutex mutex_;
    mutable SliceDecoder decode_;  // set until decoded
    mutable std::future<void> worker_;
    mutable std::atomic<bool> ready_{true};
    std::atomic<bool> stop_{false};  // the clip is going: a worker stops after its slice
};

}  // namespace gpr

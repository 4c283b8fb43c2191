// The device side of audio: voices that play clips. The OpenAL backend plays them; the null
// backend only keeps count of them. AudioSource and AudioListener talk to the engine's backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/AudioClip.h"
#include "platform/base/Result.h"

namespace gpr {

// A playing clip; 0 is no voice. Ids are never reused within a process.
using VoiceId = uint32_t;

struct VoiceParams {
    AudioClipRef clip;
    float volume = 1.0f;  // gain, 0 … 1
    float pitch = 1.0f;   // playback rate, >= 0; 0 holds the voice where it is
    bool loop = false;
    bool ignorePause = false;  // plays on while the listener is paused (interface sounds)
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;

    // Starts a voice, paused when the listener is paused; 0 when the clip is empty.
    virtual VoiceId Start(const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // The voice has not finished and was not stopped (it may be paused or held).
    virtual bool IsActive(VoiceId voice) const = 0;
    // Seconds into the clip.
    virtual float PlaybackTime(VoiceId voice) const = 0;

    // Listener pause: every voice, also those started while paused, holds until un-paused,
    // except those started with ignorePause.
    virtual void SetPaused(bool paused) = 0;
    virtual bool paused() const = 0;
    // Master gain applied to every voice.
    virtual void SetMasterVolume(float volume) = 0;

    // Once per frame with the unscaled frame time: retires voices that have finished.
    virtual void Update(float unscaledDelta) = 0;
};

// A fresh voice id, for backends.
VoiceId NewVoiceId();

// OpenAL Soft on the default device; fails with a message when no device opens (set
// ALSOFT_DRIVERS=null on a machine without sound).
Result<std::unique_ptr<AudioBackend>> CreateOpenAlBackend();

}  // namespace gpr

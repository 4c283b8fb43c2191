// OpenAL Soft backend: one AL buffer per clip, a bounded pool of AL sources for the voices.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace gpr {

namespace {

// Voices beyond this steal the oldest one-shot; OpenAL Soft mixes 256, phones far fewer.
constexpr size_t kMaxVoices = 48;

// Maps each voice to one AL source. A source belongs either to an entry of voices_ or to
// freeSources_, never both, and goes back to the free list through Release. Voices stay in the
// order they started, which the stealing in TakeSource relies on. A voice whose clip is still
// decoding is pending: it has a source but no buffer until Update attaches one.
class OpenAlAudioBackend final : public AudioBackend {
  public:
    // Takes ownership of both handles; the context must already be current, since the AL calls
    // here act on the current context.
    OpenAlAudioBackend(ALCdevice* device, ALCcontext* context)
        : device_(device), context_(context) {}
    ~OpenAlAudioBackend() override;

    std::string_view name() const override { return "openal"; }
    VoiceId Start(const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsActive(VoiceId voice) const override;
    float PlaybackTime(VoiceId voice) const override;
    void SetPaused(bool paused) override;
    bool paused() const override { return paused_; }
    void SetMasterVolume(float volume) override { alListenerf(AL_GAIN, volume); }
    void Update(float unscaledDelta) override;

  private:
    struct Voice {
        VoiceId id;
        ALuint source;
        AudioClipRef clip;
        float pitch;
        bool loop;
        bool held;     // pitch 0: the device cannot play at rate 0, so the source is paused
        bool pending;  // the clip is still decoding: the source gets its buffer when it is done
        bool ignorePause;
    };
    struct Buffer {
        // Weak, so the cache does not keep a clip in memory; Update deletes the buffer once the
        // clip has expired.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer;
    };

    ALuint BufferFor(const AudioClipRef& clip);
    ALuint TakeSource();
    void Release(Voice& v);
    // Plays or pauses the source to match the listener pause and the hold.
    void Apply(Voice& v);
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Voice> voices_;
    std::vector<ALuint> freeSources_;
    std::map<uint64_t, Buffer> buffers_;
    // Sources ever generated, free ones included; it does not fall when a voice ends.
    size_t sourceCount_ = 0;
    bool paused_ = false;
};

OpenAlAudioBackend::~OpenAlAudioBackend() {
    // Sources go before buffers because AL refuses to delete a buffer still attached to a source.
    // The context is then made non-current before it is destroyed, and the device closes last.
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (ALuint s : freeSources_)
        alDeleteSources(1, &s);
    for (auto& [id, b] : buffers_)
        alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Returns the clip's AL buffer, uploading the samples on first use, or 0 on failure. Failures are
// not cached, so a later call tries again. samples() would block on a clip that is not decoded, so
// callers check ready() first.
ALuint OpenAlAudioBackend::BufferFor(const AudioClipRef& clip) {
    auto it = buffers_.find(clip->id());
    if (it != buffers_.end())
        return it->second.buffer;
    ALuint buffer = 0;
    // Clears any earlier error, so that the check below reports only on alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // The size is in bytes: one second of 44100 Hz stereo is 88200 samples, or 176400 bytes.
    alBufferData(buffer, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_[clip->id()] = Buffer{clip, buffer};
    return buffer;
}

// Finds a source in three steps: reuse a free one, generate one while under kMaxVoices, else
// steal. A failed generation also falls through to stealing, which copes with devices that offer
// fewer sources. Returns 0 when every voice loops, as loops are not stolen.
ALuint OpenAlAudioBackend::TakeSource() {
    if (!freeSources_.empty()) {
        ALuint s = freeSources_.back();
        freeSources_.pop_back();
        return s;
    }
    if (sourceCount_ < kMaxVoices) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() == AL_NO_ERROR) {
            ++sourceCount_;
            return s;
        }
    }
    // Pool exhausted: the oldest non-looping voice makes room.
    auto victim =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    if (victim == voices_.end())
        return 0;
    Release(*victim);
    voices_.erase(victim);
    // Release has just pushed the victim's source, so the list cannot be empty here.
    ALuint s = freeSources_.back();
    freeSources_.pop_back();
    return s;
}

// Stops the source and returns it to the pool. The caller must erase the voice right afterwards,
// since its source may be handed out again. Detaching the buffer lets Update delete it later.
void OpenAlAudioBackend::Release(Voice& v) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    freeSources_.push_back(v.source);
    v.clip.reset();
}

void OpenAlAudioBackend::Apply(Voice& v) {
    // There is no buffer to play yet; Update calls Apply again once it has attached one.
    if (v.pending)
        return;
    ALint state = AL_INITIAL;
    // The state is checked first because alSourcePlay on a source that is already playing starts
    // it over from the beginning.
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    bool shouldRun = (!paused_ || v.ignorePause) && !v.held;
    if (shouldRun && state != AL_PLAYING)
        alSourcePlay(v.source);
    else if (!shouldRun && state == AL_PLAYING)
        alSourcePause(v.source);
}

OpenAlAudioBackend::Voice* OpenAlAudioBackend::Find(VoiceId id) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const OpenAlAudioBackend::Voice* OpenAlAudioBackend::Find(VoiceId id) const {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

// Starts a voice and returns its id, or 0 when the clip is missing or empty, the upload fails or
// no source can be had. The buffer is obtained before the source, so a failed upload does not cost
// another voice its place.
VoiceId OpenAlAudioBackend::Start(const VoiceParams& params) {
    if (!params.clip || params.clip->frames() == 0)
        return 0;
    // A clip still to be decoded (music) decodes on a worker, or a slice each frame where there
    // are none; its voice starts once it is done, so the frame that asked for it does not wait.
    const bool pending = !params.clip->ready();
    ALuint buffer = 0;
    if (pending) {
        params.clip->Prepare();
    } else if ((buffer = BufferFor(params.clip)) == 0) {
        return 0;
    }
    ALuint source = TakeSource();
    if (source == 0)
        return 0;
    // For a pending clip this is buffer 0, which leaves the source empty.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // Side-view game: every sound is heard at the listener, without panning or distance.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_GAIN, std::max(params.volume, 0.0f));
    // AL accepts only pitches above zero, hence the floor; a voice at pitch 0 is held anyway and
    // does not run at 0.001.
    alSourcef(source, AL_PITCH, std::max(params.pitch, 0.001f));
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // Release left a reused source in the stopped state, which Update reads as the end of a clip;
    // rewinding returns it to the initial state.
    alSourceRewind(source);
    Voice v{NewVoiceId(),         source,  params.clip,       params.pitch, params.loop,
            params.pitch <= 0.0f, pending, params.ignorePause};
    voices_.push_back(v);
    // While the listener is paused the source stays unstarted, and SetPaused(false) sets it going.
    Apply(voices_.back());
    return v.id;
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
    if (it == voices_.end())
        return;
    Release(*it);
    voices_.erase(it);
}

void OpenAlAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Voice* v = Find(voice))
        alSourcef(v->source, AL_GAIN, std::max(volume, 0.0f));
}

// Sources push their pitch each frame, so an unchanged value returns early. Going from 1 to 0 sets
// held and pauses the source with its AL pitch still 1; going back to 1 clears held and resumes
// from the same position.
void OpenAlAudioBackend::SetPitch(VoiceId voice, float pitch) {
    Voice* v = Find(voice);
    if (v == nullptr || v->pitch == pitch)
        return;
    v->pitch = pitch;
    v->held = pitch <= 0.0f;
    if (!v->held)
        alSourcef(v->source, AL_PITCH, pitch);
    Apply(*v);
}

void OpenAlAudioBackend::SetLoop(VoiceId voice, bool loop) {
    Voice* v = Find(voice);
    if (v == nullptr || v->loop == loop)
        return;
    // Kept beside the AL flag because TakeSource reads it: a voice switched to looping can no
    // longer be stolen.
    v->loop = loop;
    alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenAlAudioBackend::IsActive(VoiceId voice) const {
    return Find(voice) != nullptr;
}

float OpenAlAudioBackend::PlaybackTime(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (v == nullptr)
        return 0.0f;
    ALfloat seconds = 0.0f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudioBackend::SetPaused(bool paused) {
    if (paused_ == paused)
        return;
    paused_ = paused;
    for (Voice& v : voices_)
        Apply(v);
}

// Runs three passes in order: start voices whose clips have finished decoding, remove voices that
// have ended, then delete buffers of expired clips. With the buffers last, a clip whose final
// holder was a voice ended in this call loses its buffer in the same call.
void OpenAlAudioBackend::Update(float /*unscaledDelta*/) {
    for (Voice& v : voices_) {
        if (!v.pending)
            continue;
        v.clip->DecodeSome();  // without a worker, a slice each frame
        if (!v.clip->ready())
            continue;
        v.pending = false;
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip)));
        // Apply respects the pause, so a clip that finishes decoding while the listener is paused
        // waits for the pause to end.
        Apply(v);
    }
    // A source that should be running but has stopped has reached its end.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->pending) {
            ++it;
            continue;
        }
        // Starts as playing, so a query that fails to write a state does not end the voice.
        ALint state = AL_PLAYING;
        alGetSourcei(it->source, AL_SOURCE_STATE, &state);
        // Pausing leaves a source in AL_PAUSED rather than AL_STOPPED, so a held or paused voice
        // is not mistaken for a finished one.
        if ((!paused_ || it->ignorePause) && !it->held && state == AL_STOPPED) {
            Release(*it);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    // Buffers of clips nobody holds any more.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

// Opens the default device and makes a context current on it, which is required before other AL
// calls. Each failure undoes the steps already taken, and on success the backend owns both
// handles.
Result<std::unique_ptr<AudioBackend>> CreateOpenAlBackend() {
    using R = Result<std::unique_ptr<AudioBackend>>;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return R::Fail("OpenAL could not open an audio device");
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return R::Fail("OpenAL could not create a context");
    }
    return std::unique_ptr<AudioBackend>(std::make_unique<OpenAlAudioBackend>(device, context));
}

}  // namespace gpr

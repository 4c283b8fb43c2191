/*
 * Simulates voices as positions in seconds that Update moves forward, with no sound output. Start
 * adds a voice and a play record, the setters change the voice, and Update removes it when a
 * non-looping clip reaches its end. Calls with an id that has ended do nothing or return 0.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace gpr {

// Ids begin at 1 because 0 means "no voice" to callers. The OpenAL backend draws from the same
// counter, and an ended voice's id is not handed out again, so a stale id cannot reach a newer
// voice.
VoiceId NewVoiceId() {
    static std::atomic<VoiceId> next{1};
    return next.fetch_add(1);
}

VoiceId NullAudioBackend::Start(const VoiceParams& params) {
    if (!params.clip || params.clip->frames() == 0)
        return 0;
    VoiceId id = NewVoiceId();
    voices_[id] =
        Voice{params.clip, params.volume, params.pitch, params.loop, params.ignorePause, 0.0};
    // Dropping 256 of 1024 records at once leaves 768, so the costly shift of the vector happens
    // once in 256 plays rather than on each.
    if (plays_.size() >= kMaxPlayRecords)
        plays_.erase(plays_.begin(), plays_.begin() + kMaxPlayRecords / 4);
    plays_.push_back(PlayRecord{id, params.clip->id(), params.clip->name, params.volume,
                                params.pitch, params.loop, paused_});
    return id;
}

void NullAudioBackend::Stop(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.volume = volume;
}

void NullAudioBackend::SetPitch(VoiceId voice, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.pitch = pitch;
}

void NullAudioBackend::SetLoop(VoiceId voice, bool loop) {
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.loop = loop;
}

bool NullAudioBackend::IsActive(VoiceId voice) const {
    return voices_.count(voice) != 0;
}

float NullAudioBackend::PlaybackTime(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : static_cast<float>(it->second.position);
}

float NullAudioBackend::VolumeOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

float NullAudioBackend::PitchOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.pitch;
}

void NullAudioBackend::Update(float unscaledDelta) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (paused_ && !v.ignorePause) {
            ++it;
            continue;
        }
        double length = v.clip->length();
        // Pitch scales the clock: 0.1 s at pitch 1.5 moves 0.15 s into the clip, and pitch 0 keeps
        // the voice alive in place.
        v.position += static_cast<double>(unscaledDelta) * v.pitch;
        if (v.position >= length) {
            if (!v.loop) {
                it = voices_.erase(it);
                continue;
            }
            // The overshoot carries into the next round: 2.1 s in a 2 s loop becomes 0.1 s.
            v.position = std::fmod(v.position, length);
        }
        ++it;
    }
}

}  // namespace gpr

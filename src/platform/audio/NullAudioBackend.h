// Audio backend without a device: keeps a record of the latest plays (at most kMaxPlayRecords,
// so a long headless session does not grow without end; a record names its clip without
// holding it) and advances voices on the frame clock, so headless runs and tests see the same
// lifetimes a device would give.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace gpr {

class NullAudioBackend final : public AudioBackend {
  public:
    // One call of Start, as it was asked for.
    struct PlayRecord {
        VoiceId voice = 0;
        uint64_t clipId = 0;  // AudioClip::id() of the clip played
        std::string clipName;
        float volume = 0.0f;
        float pitch = 0.0f;
        bool loop = false;
        bool startedPaused = false;  // the listener was paused when it started
    };

    // Records kept; when full, the oldest quarter goes.
    static constexpr size_t kMaxPlayRecords = 1024;

    std::string_view name() const override { return "null"; }
    VoiceId Start(const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsActive(VoiceId voice) const override;
    float PlaybackTime(VoiceId voice) const override;
    void SetPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    void SetMasterVolume(float volume) override { masterVolume_ = volume; }
    void Update(float unscaledDelta) override;

    // The latest plays, oldest first.
    const std::vector<PlayRecord>& plays() const { return plays_; }
    void ClearPlays() { plays_.clear(); }
    // Voices that have not finished.
    int activeVoiceCount() const { return static_cast<int>(voices_.size()); }
    // Current gain and pitch of a live voice (0 when it has ended).
    float VolumeOf(VoiceId voice) const;
    float PitchOf(VoiceId voice) const;
    float masterVolume() const { return masterVolume_; }

  private:
    struct Voice {
        AudioClipRef clip;
        float volume;
        float pitch;
        bool loop;
        bool ignorePause;
        double position;  // seconds into the clip
    };
    std::map<VoiceId, Voice> voices_;
    std::vector<PlayRecord> plays_;
    bool paused_ = false;
    float masterVolume_ = 1.0f;
};

}  // namespace gpr

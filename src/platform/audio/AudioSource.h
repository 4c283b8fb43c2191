// A component that plays clips: one main clip (Play/Stop, optionally looping) and any number of
// one-shots layered on top. Field changes reach playing sounds within the frame.
#pragma once

#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace gpr {

class AudioSource : public Component {
  public:
    AudioClipRef clip;         // the main clip, played by Play
    float volume = 1.0f;       // 0 … 1, also scales the one-shots
    float pitch = 1.0f;        // playback rate; a negative value plays at its magnitude
    bool loop = false;         // the main clip starts over at its end
    bool mute = false;         // plays silently
    bool playOnCreate = true;  // plays the main clip whenever the source becomes enabled
    // Plays on while the listener is paused: the pause menu's button sounds. Read when a clip
    // starts.
    bool ignoreListenerPause = false;

    // (Re)starts the main clip from its beginning; nothing without a clip.
    void Play();
    // Stops the main clip and every one-shot of this source.
    void Stop();
    // Plays a clip once at volume × volumeScale, beside whatever else this source plays.
    void PlayOnce(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    // The main clip is playing (also while the listener is paused).
    bool isPlaying() const;
    // Seconds into the main clip.
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Engine side: pushes volume, pitch and loop to the voices and forgets finished ones.
    // False once nothing plays any more.
    bool SyncVoices(AudioBackend& backend);

  private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    float EffectiveVolume(float scale) const;
    float EffectivePitch() const;
    void Register();

    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    bool registered_ = false;
};

}  // namespace gpr

// The truck's side of the slow-motion zones.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace gpr {

class AudioSource;

// Slow-motion zones ("Slow"): time scale 0.2 inside, 1 on leaving, with a sound each way.
// The scene's single instance; others read enter.
class SlowMotion : public Component {
  public:
    bool enter = false;  // slow motion on
    AudioClipRef slowIn;
    AudioClipRef slowOut;
    void OnTriggerEnter2D(Collider2D& other) override;
    bool HearsTriggersFrom(const GameObject& other) const override;
    void OnTriggerExit2D(Collider2D& other) override;

  private:
    void PlayOnNewCarrier(const AudioClipRef& clip);
    Ref<AudioSource> audioSource;
    Ref<GameObject> sound;
};

}  // namespace gpr

// The truck's side of the slow-motion zones.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class AudioSource;

// Slow-motion zones ("Slow"): time scale 0.2 inside, 1 on leaving, with a sound each way.
// The scene's single instance; others read enter.
class SlowMotion : public Component {
  public:
    bool enter = false;  // slow motion on
    AudioClipRef slowIn;
    AudioClipRef slowOut;
    void OnOverlapBegin2D(Collider2D& other) override;
    bool HearsTriggersFrom(const SceneObject& other) const override;
    void OnOverlapEnd2D(Collider2D& other) override;

  private:
    void PlayOnNewCarrier(const AudioClipRef& clip);
    Ref<AudioSource> audioSource;
    Ref<SceneObject> sound;
};

}  // namespace gpr

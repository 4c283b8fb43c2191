// The obstacle cars' impact and crash sounds.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class AudioSource;
class GameManager;

// On obstacle cars: a random impact sound when the truck ("Player") hits; the contact after a
// sound only re-arms it 0.5 s later.
class CarColTrigger : public Component {
  public:
    std::vector<AudioClipRef> sndCar;  // not empty
    bool activeCol = false;            // the next contact sounds
    void Start() override;
    void OnContactBegin2D(Collision2D& collision) override;

  private:
    Sequence Rearm();
    Ref<AudioSource> audioSource;
    Ref<SceneObject> sound;
};

// On obstacle cars: the first contact after a crash report sounds a crash, clears the report
// flag and removes the car 2 s later.
class CarCrush : public Component {
  public:
    Ref<GameManager> manager;
    std::vector<AudioClipRef> carCrush;  // not empty
    void Start() override;
    void OnContactBegin2D(Collision2D& collision) override;

  private:
    Sequence Remove();
};

}  // namespace gpr

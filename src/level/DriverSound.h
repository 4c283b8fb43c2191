// The driver's impact sounds.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class SmoothFollow2D;

// On the driver: a random sound (and, in a level, a camera shake) when it hits "Ground" or
// "CarCol"; the contact after a sound only re-arms it 0.2 s later.
class DriverSound : public Component {
  public:
    Ref<SmoothFollow2D> camShake;
    std::vector<AudioClipRef> Drvsound;  // not empty
    bool activeCol = false;
    bool Menu = false;  // placed in the menu scene: no shake
    void Start() override;
    void OnContactBegin2D(Collision2D& collision) override;

  private:
    Sequence Rearm();
};

}  // namespace gpr

// A finish reacting to 3D triggers.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace gpr {

// A finish reacting to 3D triggers: "Player" shows finishMenu and freezes time.
class FinishTrigger : public Component {
  public:
    Ref<GameObject> finishMenu;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace gpr

// A finish reacting to 3D triggers.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// A finish reacting to 3D triggers: "Player" shows finishMenu and freezes time.
class FinishTrigger : public Component {
  public:
    Ref<SceneObject> finishMenu;
    void OnOverlapBegin3D(Collider& other) override;
};

}  // namespace gpr

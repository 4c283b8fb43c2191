// A camera that follows a target.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace gpr {

// Copies a target's x and y, keeping its own z.
class CameraFollow : public Component {
  public:
    Ref<GameObject> target;
    void Update() override;
};

}  // namespace gpr

// A camera that follows a target.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// Copies a target's x and y, keeping its own z.
class CameraFollow : public Component {
  public:
    Ref<SceneObject> target;
    void Update() override;
};

}  // namespace gpr

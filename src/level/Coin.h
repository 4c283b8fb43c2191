// A pickup reacting to 3D triggers.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// A pickup reacting to 3D triggers: any trigger removes it.
class Coin : public Component {
  public:
    void OnOverlapBegin3D(Collider& other) override;
};

}  // namespace gpr

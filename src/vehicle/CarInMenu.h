// The menu's display truck.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CameraShake;
class HingeJoint2D;

// The menu's display truck: breaks apart with a short camera shake.
class CarInMenu : public Component {
  public:
    void Start() override;
    void Breakeuy();

  private:
    std::vector<Ref<HingeJoint2D>> hingeJoint;
    Ref<CameraShake> camShake;
};

}  // namespace gpr

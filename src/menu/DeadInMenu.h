// The menu display truck's crash sensor: touching "Ground" or "CarCol" breaks the truck
// apart (no level rules) and the sensor goes.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarInMenu;

class DeadInMenu : public Component {
  public:
    Ref<CarInMenu> carInMenu;  // looked up at start
    void Start() override;
    void OnOverlapBegin2D(Collider2D& other) override;
    bool HearsTriggersFrom(const SceneObject& other) const override;
};

}  // namespace gpr

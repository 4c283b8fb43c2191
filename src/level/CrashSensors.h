// The truck's crash sensors on the driver: the level's (a crash or the finish) and the
// sandbox's (the truck breaks). Each tests the other object's tag.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class CarController;
class GameManager;

// The level's crash sensor on the driver: "Ground" or "CarCol" is a crash (and the sensor
// goes), "Finish" the finish.
class DeadTrigger : public Component {
  public:
    Ref<GameManager> manager;
    void Start() override;
    void OnOverlapBegin2D(Collider2D& other) override;
    bool HearsTriggersFrom(const SceneObject& other) const override;
};

// Crash sensor without level rules: touching "Ground" or "CarCol" breaks the truck.
class DeadMenu : public Component {
  public:
    Ref<CarController> carController;
    void Start() override;
    void OnOverlapBegin2D(Collider2D& other) override;
    bool HearsTriggersFrom(const SceneObject& other) const override;
};

}  // namespace gpr

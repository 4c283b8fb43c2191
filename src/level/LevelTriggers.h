// Trigger components of the truck that need no level rules: the crash sensor of a sandbox or
// menu drive, and the wheel-dust ground sensors.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarController;

// Crash sensor without level rules: touching "Ground" or "CarCol" breaks the truck.
class DeadMenu : public Component {
  public:
    Ref<CarController> carController;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};

// Rear-wheel ground sensor: dust only while the wheel touches "Ground".
class DirtTrigger : public Component {
  public:
    Ref<CarController> carController;
    bool enter = false;  // touching ground
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
};

// Front-wheel ground sensor.
class DirtTriggerFr : public Component {
  public:
    Ref<CarController> carController;
    bool enter = false;
    void Start() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;
};

}  // namespace gpr

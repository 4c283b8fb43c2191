// The wheels' dust switches: dust only while a tyre touches "Ground". Each sits on its wheel
// and reads the wheel's own contacts with the ground; the two differ only in which of the
// controller's dust flags they set (the rear wheel's or the front wheel's).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarController;

class WheelDustSwitch : public Component {
  public:
    Ref<CarController> carController;
    bool enter = false;  // touching ground
    void Start() override;
    void OnContactBegin2D(Collision2D& collision) override;
    void OnContactEnd2D(Collision2D& collision) override;

  protected:
    explicit WheelDustSwitch(bool front) : front_(front) {}

  private:
    void Touch(Collision2D& collision, bool touching);
    bool front_;
};

// Rear-wheel dust switch.
class DirtTrigger : public WheelDustSwitch {
  public:
    DirtTrigger() : WheelDustSwitch(false) {}
};

// Front-wheel dust switch.
class DirtTriggerFr : public WheelDustSwitch {
  public:
    DirtTriggerFr() : WheelDustSwitch(true) {}
};

}  // namespace gpr

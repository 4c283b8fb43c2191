// The per-car tuning applied before the controller starts.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarController;

// On a car's template: tunes the controller on creation, before any component starts.
class UpgradeLoader : public Component {
  public:
    int carID = 0;
    Ref<CarController> carController;
    std::vector<float> engineUpgrade;      // values for motorPower
    std::vector<float> speedUpgrade;       // values for maxSpeed
    std::vector<float> rotateUpgrade;      // values for RotateForce
    std::vector<float> suspensionUpgrade;  // values for Suspension

    void OnCreate() override;
};

}  // namespace gpr

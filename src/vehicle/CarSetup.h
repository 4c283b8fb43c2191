// Putting the chosen truck into a scene: the level's start point, the per-car tuning applied
// before the controller starts, and the menu's display truck.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"

namespace gpr {

class CarController;
class CameraShake;
class HingeJoint2D;

// Creates the car stored under "CarID" at its own pose when it starts, when the player owns
// it (car 0 always; else "Car" + id holds kOwned), otherwise car 0. A stored number outside the
// list is held inside it (as the menu's car chooser holds it); a number from the command line
// drives that car, owned or not; outside the list, or naming a hole (a car whose file did not
// load), it creates car 0; each with one warning that says where the number came from.
class StartPoint : public Component {
  public:
    std::vector<TemplateRef> cars;  // one per car, indexed by car number; null for a hole
    // Car to create instead of the stored choice (a run with a car picked on the command line).
    int overrideCarID = -1;

    void Start() override;
    GameObject* spawned() const { return spawned_.get(); }
    // The number of the car created (-1 before, or when none could be).
    int spawnedCar() const { return spawnedCar_; }

  private:
    Ref<GameObject> spawned_;
    int spawnedCar_ = -1;
};

// On a car's template: tunes the controller on creation, before any component starts.
class UpgradeLoader : public Component {
  public:
    int carID = 0;
    Ref<CarController> carController;
    std::vector<float> engineUpgrade;      // values for motorPower
    std::vector<float> speedUpgrade;       // values for maxSpeed
    std::vector<float> rotateUpgrade;      // values for RotateForce
    std::vector<float> suspensionUpgrade;  // values for Suspension

    void Awake() override;
};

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

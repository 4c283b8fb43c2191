// The level's start point: puts the chosen truck into the scene.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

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
    SceneObject* spawned() const { return spawned_.get(); }
    // The number of the car created (-1 before, or when none could be).
    int spawnedCar() const { return spawnedCar_; }

  private:
    Ref<SceneObject> spawned_;
    int spawnedCar_ = -1;
};

}  // namespace gpr

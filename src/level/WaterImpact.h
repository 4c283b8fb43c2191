// What water does to the truck that drives into it.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class GameManager;
class Rigidbody2D;

// Water: the truck and driver float up, the camera stops, and 0.1 s later it is a crash.
// Leaving the water restores gravity. Only element 0 of each list is used.
class WaterImpact : public Component {
  public:
    bool enter = false;  // inside water
    Ref<GameManager> gameManager;
    std::vector<Ref<Rigidbody2D>> car;     // the truck's bodies
    std::vector<Ref<Rigidbody2D>> Driver;  // the driver's bodies
    void Start() override;
    void OnOverlapBegin2D(Collider2D& other) override;
    bool HearsTriggersFrom(const SceneObject& other) const override;
    void OnOverlapEnd2D(Collider2D& other) override;

  private:
    Sequence Drown();
};

}  // namespace gpr

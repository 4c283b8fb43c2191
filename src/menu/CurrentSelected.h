// On each card of a shop row: tells its panel when the card stands at the row's centre.
#pragma once

#include "menu/CarSelect.h"
#include "menu/LevelSelect.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// On one item of a row: tells the panel(s) its index while it is within 100 units of the
// row's centre point.
class CurrentSelected : public Component {
  public:
    int id = 0;
    Ref<SceneObject> centerPoint;  // the row's centre point
    float Dist = 0.0f;
    Ref<CarSelect> carSelect;
    Ref<LevelSelect> levelSelect;

    void Update() override;
};

}  // namespace gpr

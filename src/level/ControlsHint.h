// The first-run hint of level 1: what the four driving buttons do, shown over the play field
// (it takes no touches) until the truck is on its way, once for good: the hint seen through is
// stored under "ControlsHint".
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class ControlsHint : public Component {
  public:
    Ref<SceneObject> hint;  // hidden from the start; shown when it has not been seen yet
    float showFor = 7.0f;   // scaled seconds it stays
    float hideAfterX = 60;  // or until the truck has come this far from where it started

    void Start() override;
    void Update() override;

    bool showing() const { return showing_; }

  private:
    void Done();

    bool showing_ = false;
    float shownFor_ = 0.0f;
    float startX_ = 0.0f;
    Ref<SceneObject> player_;
};

}  // namespace gpr

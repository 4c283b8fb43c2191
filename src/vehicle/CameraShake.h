// A camera's shake on request, around its resting position.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

// The menu camera's shake: random offsets around the rest position taken when it is enabled.
class CameraShake : public Component {
  public:
    Ref<SceneObject> camTransform;  // defaults to this object
    float shakeDuration = 0.0f;
    float decreaseFactor = 1.0f;

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;

  private:
    float shakeAmount_ = 0.7f;
    Vector3 originalPos_;
};

}  // namespace gpr

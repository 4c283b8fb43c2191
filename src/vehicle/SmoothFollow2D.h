// The level camera: holds the truck at a viewport point, loads the on-screen controls on top of
// the level when it starts, and shakes on request around its resting position.
#pragma once

#include <string>

#include "level/Tags.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class GameManager;

class SmoothFollow2D : public Component {
  public:
    std::string targetTag = kPlayerTag;
    Vector2 position{0.3f, 0.5f};  // viewport point the target is held at
    // What the shake moves; the camera's own object when not set (the follow and the shake then
    // share one resting position, so shakes never accumulate).
    Ref<SceneObject> camTransform;
    float shakeDuration = 0.0f;   // remaining shake, scaled seconds; set > 0 to start one
    float decreaseFactor = 1.0f;  // shake time consumed per second

    void OnCreate() override;
    void Start() override;
    void Update() override;

    SceneObject* target() const { return target_.get(); }

  private:
    Sequence StartSequence();
    void ShakeStep();
    // Puts camTransform back at its rest position when a shake offset is on it.
    void TakeOffShake();

    Ref<GameManager> gameManager_;
    Vector3 velocity_;
    Ref<SceneObject> target_;
    float shakeAmount_ = 0.7f;  // world units
    // camTransform's local x and y without the shake offset, valid while shaken_. The shake
    // moves x and y only: the camera's z is the zoom, which the truck sets every frame.
    Vector2 rest_;
    bool shaken_ = false;
};

}  // namespace gpr

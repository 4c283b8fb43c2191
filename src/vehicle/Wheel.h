// Keeps a visual wheel on a 3D wheel collider: each physics step it takes the collider's world
// position and rotation.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

class WheelCollider;

class Wheel : public Component {
  public:
    Ref<WheelCollider> wheelCollider;
    void PhysicsStep() override;
};

}  // namespace gpr

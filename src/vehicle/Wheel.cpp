/*
 * Copies the collider's world pose onto this object, and leaves the transform alone while no
 * collider is set.
 */
#include "vehicle/Wheel.h"

#include "platform/physics3d/WheelCollider.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

void Wheel::PhysicsStep() {
    if (!wheelCollider)
        return;
    Vector3 position;
    Quaternion rotation;
    wheelCollider->GetWorldPose(position, rotation);
    transform().SetPosition(position);
    transform().SetRotation(rotation);
}

}  // namespace gpr

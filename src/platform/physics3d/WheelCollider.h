// A wheel's place on its suspension: the wheel hangs below its centre along the object's down
// axis by up to suspensionDistance, resting on the first collider a ray finds below it, and
// rolls (about the object's right axis) as its object moves along its forward axis.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/physics3d/Collider.h"

namespace gpr {

class WheelCollider final : public Collider {
  public:
    Vector3 center;                   // suspension top in local space
    float radius = 0.5f;              // world units
    float suspensionDistance = 0.3f;  // longest travel below the centre, world units

    // World position and rotation of the wheel now.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Rolled angle in degrees since the wheel joined the world.
    float spinAngle() const { return spin_; }

  private:
    friend class detail::World3D;
    detail::Aabb3 WorldBounds() const override;
    bool WorldSphere(Vector3& c, float& r) const override;
    bool Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const override;
    Vector3 WheelCenter() const;

    float spin_ = 0.0f;
    Vector3 lastCenter_;
    bool hasLast_ = false;
};

}  // namespace gpr

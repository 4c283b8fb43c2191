// A sphere collider; the largest of the object's scales applies to the radius.
#pragma once

#include "platform/physics3d/Collider.h"

namespace gpr {

class SphereCollider final : public Collider {
  public:
    Vector3 center;       // local space
    float radius = 0.5f;  // local units

  private:
    detail::Aabb3 WorldBounds() const override;
    bool WorldSphere(Vector3& c, float& r) const override;
    bool Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace gpr

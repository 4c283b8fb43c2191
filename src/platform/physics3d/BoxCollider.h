// A box collider in the object's local space.
#pragma once

#include "platform/physics3d/Collider.h"

namespace gpr {

class BoxCollider final : public Collider {
  public:
    Vector3 center;                  // local space
    Vector3 size{1.0f, 1.0f, 1.0f};  // local units

  private:
    detail::Aabb3 WorldBounds() const override;
    bool Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const override;
};

}  // namespace gpr

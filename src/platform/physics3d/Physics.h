// Queries of the current engine's 3D colliders.
#pragma once

#include "platform/math/Vector3.h"

namespace gpr {

class Collider;

struct RaycastHit {
    Vector3 point;          // world position of the hit
    Vector3 normal;         // unit surface normal at the hit, facing the ray
    float distance = 0.0f;  // from the ray's origin, world units
    Collider* collider = nullptr;
};

class Physics {
  public:
    // Nearest non-trigger collider along the ray within maxDistance (world units).
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = 1e30f);
};

}  // namespace gpr

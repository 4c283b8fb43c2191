// Point-to-plane helper of the mesh builders.
#pragma once

#include "platform/math/Vector3.h"

namespace gpr {

class MathUtils {
  public:
    // p + ((p - p1) . d) d with d = p2 - p1. Not the projection onto the segment: for a unit d,
    // p minus the result has the length of p's distance to the plane through p1 perpendicular
    // to d, which is what the flat-base builders measure. Keep the formula as it is.
    static Vector3 ClosestPointOnSegment(const Vector3& p, const Vector3& p1, const Vector3& p2);
};

}  // namespace gpr

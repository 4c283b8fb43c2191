// Stateless evaluation of one cubic Bezier curve.
#pragma once

#include "platform/math/Vector3.h"

namespace gpr {

class Bezier {
  public:
    // Point at t (clamped to [0, 1]) of the curve p0..p3: with u = 1 - t the sum of
    // u^3 p0, 3u^2 t p1, 3u t^2 p2 and t^3 p3, in that order, in 32-bit floats.
    static Vector3 GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2,
                            const Vector3& p3, float t);
};

}  // namespace gpr

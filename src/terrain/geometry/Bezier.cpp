/*
 * Blends four control points by weights that sum to 1: at t = 0.5 they are 0.125, 0.375, 0.375,
 * 0.125.
 */
#include "terrain/geometry/Bezier.h"

#include "platform/math/Math.h"

namespace gpr {

Vector3 Bezier::GetPoint(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                         float t) {
    t = Math::Clamp01(t);
    float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

}  // namespace gpr

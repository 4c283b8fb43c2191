/*
 * Evaluates one vector formula, without dividing by the squared length of d.
 */
#include "terrain/geometry/MathUtils.h"

namespace gpr {

Vector3 MathUtils::ClosestPointOnSegment(const Vector3& p, const Vector3& p1, const Vector3& p2) {
    Vector3 d = p2 - p1;
    return p + Vector3::Dot(p - p1, d) * d;
}

}  // namespace gpr

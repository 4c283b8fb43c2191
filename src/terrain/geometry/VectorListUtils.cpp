/*
 * Copies point lists between 2D and 3D one element at a time, reserving the full size first; z is
 * set to 0 one way and dropped the other, so a round trip from 3D loses it.
 */
#include "terrain/geometry/VectorListUtils.h"

namespace gpr {

std::vector<Vector3> VectorListUtils::Vector2ToVector3(const std::vector<Vector2>& points) {
    std::vector<Vector3> out;
    out.reserve(points.size());
    for (const Vector2& p : points)
        out.emplace_back(p.x, p.y, 0.0f);
    return out;
}

std::vector<Vector2> VectorListUtils::Vector3ToVector2(const std::vector<Vector3>& points) {
    std::vector<Vector2> out;
    out.reserve(points.size());
    for (const Vector3& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

}  // namespace gpr

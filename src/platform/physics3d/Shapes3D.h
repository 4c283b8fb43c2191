// Engine side of the 3D layer: boxes, rays and the overlap and hit tests on them.
#pragma once

#include <algorithm>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector3.h"

namespace gpr::detail {

struct Aabb3 {
    Vector3 min;
    Vector3 max;

    bool Overlaps(const Aabb3& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    // Squared distance from p to the box (0 inside).
    float SqrDistance(const Vector3& p) const {
        Vector3 c{std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y),
                  std::clamp(p.z, min.z, max.z)};
        return (p - c).sqrMagnitude();
    }
    // The world-aligned box around this local box after an affine transform.
    static Aabb3 Around(const Matrix4& m, const Vector3& lo, const Vector3& hi);
};

struct Ray3 {
    Vector3 origin;
    Vector3 direction;  // unit length
};

// Entry distance of a ray (any direction length) into a box, or false; t in ray parameters.
bool RayBox(const Vector3& origin, const Vector3& dir, const Vector3& lo, const Vector3& hi,
            float& tEnter, int& axis, float& sign);
// Ray against one triangle (both faces); t in ray parameters.
bool RayTriangle(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b,
                 const Vector3& c, float& t);

}  // namespace gpr::detail

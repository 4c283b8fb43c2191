// Axis-aligned box given by centre and half size (extents).
#pragma once

#include <algorithm>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector3.h"

namespace gpr {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds MinMax(const Vector3& lo, const Vector3& hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    // The box around this one after an affine transform.
    Bounds Transformed(const Matrix4& m) const {
        Vector3 c = m.MultiplyPoint3x4(center);
        Vector3 e;
        for (int row = 0; row < 3; ++row) {
            float v = std::abs(m(row, 0)) * extents.x + std::abs(m(row, 1)) * extents.y +
                      std::abs(m(row, 2)) * extents.z;
            (row == 0 ? e.x : row == 1 ? e.y : e.z) = v;
        }
        return {c, e};
    }
};

}  // namespace gpr

// Conversions between 2D and 3D point lists, order kept; each returns a new list.
#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace gpr {

class VectorListUtils {
  public:
    // (x, y) -> (x, y, 0).
    static std::vector<Vector3> Vector2ToVector3(const std::vector<Vector2>& points);
    // (x, y, z) -> (x, y).
    static std::vector<Vector2> Vector3ToVector2(const std::vector<Vector3>& points);
};

}  // namespace gpr

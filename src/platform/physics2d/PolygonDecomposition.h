// Splits a simple polygon into convex pieces of at most 8 points, the largest Box2D takes.
#pragma once

#include <span>
#include <vector>

#include "platform/math/Vector3.h"

namespace gpr::detail {

inline constexpr int kMaxConvexPoints = 8;

// Pieces in counter-clockwise order, covering the polygon; none for fewer than 3 distinct
// points, no area, or a polygon that crosses itself where no ear can be cut.
std::vector<std::vector<Vector2>> DecomposePolygon(std::span<const Vector2> points);

}  // namespace gpr::detail

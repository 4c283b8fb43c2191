// A line-strip collider for ground. Points given left to right make it solid from above (a
// body coming from below passes through). Where its first or last point meets the last or first
// point of another static edge collider, wheels roll across the join as over one strip.
#pragma once

#include <vector>

#include "platform/physics2d/Collider2D.h"

namespace gpr {

class EdgeCollider2D final : public Collider2D {
  public:
    // The strip's points in the object's local space; fewer than 2 distinct points make no shape.
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

  private:
    void BuildShapes(detail::ShapeSink2D& sink) const override;
    std::vector<Vector2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace gpr

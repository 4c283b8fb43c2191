// A collider in the shape of a simple polygon (convex or not, either winding).
#pragma once

#include <vector>

#include "platform/physics2d/Collider2D.h"

namespace gpr {

class PolygonCollider2D final : public Collider2D {
  public:
    // Corner points in the object's local space; fewer than 3 points make no shape.
    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

  private:
    void BuildShapes(detail::ShapeSink2D& sink) const override;
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace gpr

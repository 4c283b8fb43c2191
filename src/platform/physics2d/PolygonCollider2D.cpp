/*
 * Stores the outline and, when shapes are built, shifts a copy by the offset and cuts it into
 * convex pieces, each handed to the sink separately; a degenerate outline adds none.
 */
#include "platform/physics2d/PolygonCollider2D.h"

#include "platform/physics2d/PolygonDecomposition.h"
#include "platform/physics2d/ShapeSink2D.h"

namespace gpr {

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::BuildShapes(detail::ShapeSink2D& sink) const {
    std::vector<Vector2> shifted = points_;
    for (Vector2& p : shifted)
        p += offset();
    for (const auto& piece : detail::DecomposePolygon(shifted))
        sink.AddConvex(piece);
}

}  // namespace gpr

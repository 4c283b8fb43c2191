/*
 * Keeps the strip's points and, when shapes are built, gives the sink a copy shifted by the
 * offset, so points_ itself stays unshifted.
 */
#include "platform/physics2d/EdgeCollider2D.h"

#include "platform/physics2d/ShapeSink2D.h"

namespace gpr {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::BuildShapes(detail::ShapeSink2D& sink) const {
    std::vector<Vector2> shifted = points_;
    for (Vector2& p : shifted)
        p += offset();
    sink.AddStrip(shifted);
}

}  // namespace gpr

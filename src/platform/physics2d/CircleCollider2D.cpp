/*
 * Holds a circle's radius, reports changes through ShapeChanged and emits the circle at the
 * offset, leaving scale to the sink's side.
 */
#include "platform/physics2d/CircleCollider2D.h"

#include <cassert>
#include <cmath>

#include "platform/physics2d/ShapeSink2D.h"

namespace gpr {

void CircleCollider2D::SetRadius(float radius) {
    assert(std::isfinite(radius) && radius >= 0.0f && "radius must be finite, not negative");
    radius_ = radius;
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(detail::ShapeSink2D& sink) const {
    sink.AddCircle(offset(), radius_);
}

}  // namespace gpr

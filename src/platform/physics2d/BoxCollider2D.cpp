/*
 * Stores a box's size, reports changes through ShapeChanged and emits the box as four corners in
 * local space.
 */
#include "platform/physics2d/BoxCollider2D.h"

#include <cassert>
#include <cmath>

#include "platform/physics2d/ShapeSink2D.h"

namespace gpr {

void BoxCollider2D::SetSize(const Vector2& size) {
    assert(std::isfinite(size.x) && std::isfinite(size.y) && "size must be finite");
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(detail::ShapeSink2D& sink) const {
    // Taking absolute values lets a negative size describe the same box and keeps the corners in
    // counter-clockwise order.
    float hx = std::abs(size_.x) * 0.5f;
    float hy = std::abs(size_.y) * 0.5f;
    const Vector2& o = offset();
    Vector2 corners[4] = {
        {o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}};
    sink.AddConvex(corners);
}

}  // namespace gpr

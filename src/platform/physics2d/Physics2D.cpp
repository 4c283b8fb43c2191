/*
 * Reads and writes gravity straight on the current Box2D world, converting the vector each way; no
 * copy is kept here.
 */
#include "platform/physics2d/Physics2D.h"

#include <cassert>
#include <cmath>

#include "platform/physics2d/box2d/World2D.h"

namespace gpr {

Vector2 Physics2D::gravity() {
    return detail::FromB2(detail::World2D::Current().world().GetGravity());
}

void Physics2D::SetGravity(const Vector2& g) {
    assert(std::isfinite(g.x) && std::isfinite(g.y) && "gravity must be finite");
    detail::World2D::Current().world().SetGravity(detail::ToB2(g));
}

}  // namespace gpr

// Engine side of the colliders: the primitive shapes a collider hands to the physics world.
#pragma once

#include <span>

#include "platform/math/Vector3.h"

namespace gpr::detail {

class ShapeSink2D {
  public:
    virtual ~ShapeSink2D() = default;
    // A circle; centre in the object's local space, radius in local units.
    virtual void AddCircle(const Vector2& center, float radius) = 0;
    // A convex polygon of 3 to 8 points in either winding.
    virtual void AddConvex(std::span<const Vector2> points) = 0;
    // An open line strip, solid on the left of its direction (above, for points running left to
    // right); joins smoothly with static strips whose end points meet its ends.
    virtual void AddStrip(std::span<const Vector2> points) = 0;
};

}  // namespace gpr::detail

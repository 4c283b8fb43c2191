// Settings of the current engine's 2D physics world.
#pragma once

#include "platform/math/Vector3.h"

namespace gpr {

class Physics2D {
  public:
    // Acceleration of every body with gravity scale 1, world units per second squared.
    static Vector2 gravity();
    static void SetGravity(const Vector2& g);
};

}  // namespace gpr

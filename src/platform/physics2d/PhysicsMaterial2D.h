// Surface of 2D colliders: friction and bounce. A shared asset; colliders read it when it is
// assigned (edit it, then assign it again, to change colliders that already hold it).
#pragma once

#include <string>

namespace gpr {

struct PhysicsMaterial2D {
    std::string name;
    // Coulomb friction coefficient, usually in [0, 1]; two surfaces mix as sqrt(a * b).
    float friction = 0.4f;
    // Restitution: 0 no bounce, 1 fully elastic; two surfaces mix as max(a, b).
    float bounciness = 0.0f;
};

}  // namespace gpr

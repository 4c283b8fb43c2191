// Surface of 3D colliders. A shared asset; the 3D layer only carries it for its users.
#pragma once

#include <string>

namespace gpr {

struct PhysicsMaterial3D {
    std::string name;
    float dynamicFriction = 0.6f;  // friction while sliding, usually in [0, 1]
    float staticFriction = 0.6f;   // friction at rest, usually in [0, 1]
    float bounciness = 0.0f;       // 0 no bounce, 1 fully elastic
};

}  // namespace gpr

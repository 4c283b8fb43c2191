// How a spline junction constrains its two handles; stored as a 32-bit integer.
#pragma once

#include <cstdint>

namespace gpr {

enum class ControlPointMode : int32_t {
    Free = 0,      // handles move independently
    Aligned = 1,   // the enforced handle keeps its length and lies opposite the fixed one
    Mirrored = 2,  // the enforced handle is the fixed one mirrored through the junction
};

}  // namespace gpr

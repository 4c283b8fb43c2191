// Height profile of endless terrain over an x interval, from 2D gradient noise.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/Vector3.h"

namespace gpr {

class Noise {
  public:
    // Points (x, (2 N((x + offset) * frequency, 0) - 1) * amplitude) for x = startPoint,
    // startPoint + segmentsLength, ... (by repeated addition) while x < startPoint + length.
    // offset comes from seed alone, so y depends only on x and the parameters: a profile
    // started at another's last x continues it. Empty when length is not positive. Stops once
    // a step no longer advances x, so a segmentsLength that is 0, negative or NaN gives just the
    // first point and one below x's float precision cannot loop for ever.
    static std::vector<Vector2> Generate(float startPoint, float segmentsLength, float length,
                                         int32_t seed, float frequency, float amplitude);
};

}  // namespace gpr

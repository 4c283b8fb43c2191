// Parameters of endless noise terrain (a data asset shared by reference).
#pragma once

#include <cstdint>

#include "platform/assets/DataAsset.h"

namespace gpr {

struct NoiseData : DataAsset {
    int32_t seed = 0;        // seeds the per-terrain noise offset
    float frequency = 0.0f;  // multiplies the noise input (per world unit)
    float amplitude = 0.0f;  // world units: ground heights lie within +-amplitude
};

}  // namespace gpr

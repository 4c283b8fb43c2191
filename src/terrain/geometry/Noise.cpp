#include "terrain/geometry/Noise.h"

#include "platform/math/Math.h"
#include "platform/math/Random.h"

namespace gpr {

std::vector<Vector2> Noise::Generate(float startPoint, float segmentsLength, float length,
                                     int32_t seed, float frequency, float amplitude) {
    std::vector<Vector2> points;
    float end = startPoint + length;
    if (!(end > startPoint))
        return points;
    // A fresh generator per point would draw this same first value every time; drawing it once
    // gives the identical offset.
    float offset = static_cast<float>(SeededRandom(seed).Next(-100000, 100000));
    // The point count is known up to float rounding; one spare avoids a last reallocation.
    float estimate = length / segmentsLength;
    if (estimate > 0.0f && estimate < 1e6f)
        points.reserve(static_cast<size_t>(estimate) + 2);
    float x = startPoint;
    while (x < end) {
        float n = Math::PerlinNoise((x + offset) * frequency, 0.0f);
        float y = (2.0f * n - 1.0f) * amplitude;
        points.emplace_back(x, y);
        float next = x + segmentsLength;
        if (!(next > x))
            break;
        x = next;
    }
    return points;
}

}  // namespace gpr

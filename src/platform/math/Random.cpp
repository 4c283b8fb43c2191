/*
 * Provides one process-wide Mersenne Twister and a small separate generator with its own state per
 * object. Random's draws all advance the same engine, so an extra call anywhere shifts what later
 * callers get, and SaveState with RestoreState can replay a stretch.
 */
#include "platform/math/Random.h"

#include <chrono>
#include <cmath>

namespace gpr {

// Created and clock-seeded on first use, so it's ready even for callers that run during static
// initialisation.
std::mt19937& Random::Engine() {
    static std::mt19937 engine(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return engine;
}

void Random::InitState(uint32_t seed) {
    Engine().seed(seed);
}

Random::State Random::SaveState() {
    return {Engine()};
}

void Random::RestoreState(const State& state) {
    Engine() = state.engine;
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    uint32_t bits = Engine()() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float a, float b) {
    float t = value();
    float r = a + (b - a) * t;
    // Guard the ends against float rounding.
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    return r < lo ? lo : (r > hi ? hi : r);
}

int Random::Range(int a, int b) {
    if (b <= a)
        return a;
    // Widened to 64 bits because b - a can exceed int, as from -2000000000 to 2000000000. Drawing
    // 64 bits against a span below 2^32 keeps the bias of the remainder negligible.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    uint64_t draw = (static_cast<uint64_t>(Engine()()) << 32 | Engine()()) % span;
    return static_cast<int>(a + static_cast<int64_t>(draw));
}

// Draws points in the enclosing cube until one falls in the sphere, about 52 percent of tries.
// Scaling outside points inward would spoil the even spread. The number of engine draws therefore
// varies per call.
Vector3 Random::PointInUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.sqrMagnitude() <= 1.0f)
            return p;
    }
}

SeededRandom::SeededRandom(int seed)
    : state_(static_cast<uint64_t>(static_cast<int64_t>(seed)) ^ 0x9E3779B97F4A7C15ull) {}

uint32_t SeededRandom::NextUInt() {
    // splitmix64: fixed arithmetic, so the sequence is the same everywhere.
    state_ += 0x9E3779B97F4A7C15ull;
    uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Returns the upper half of the mixed 64 bits.
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

int SeededRandom::Next(int minValue, int maxValue) {
    if (maxValue <= minValue)
        return minValue;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxValue) - minValue);
    uint64_t draw = ((static_cast<uint64_t>(NextUInt()) << 32) | NextUInt()) % span;
    return static_cast<int>(minValue + static_cast<int64_t>(draw));
}

}  // namespace gpr

// The global random generator and a seeded deterministic integer generator.
#pragma once

#include <cstdint>
#include <random>

#include "platform/math/Vector3.h"

namespace gpr {

// The engine's global generator. Seeded from the clock at start-up unless InitState is called.
class Random {
  public:
    static void InitState(uint32_t seed);
    // Uniform float in [a, b], both ends included.
    static float Range(float a, float b);
    // Uniform integer in [a, b); a when the range is empty (b <= a), so callers need no check.
    static int Range(int a, int b);
    // Uniform float in [0, 1].
    static float value();
    // A uniformly distributed point inside the unit sphere.
    static Vector3 PointInUnitSphere();

    // The generator's whole state, to go on later from where it is now.
    struct State {
        std::mt19937 engine;
    };
    static State SaveState();
    static void RestoreState(const State& state);

  private:
    static std::mt19937& Engine();
};

// Deterministic integer generator: the same seed always yields the same sequence on every
// machine (the standard library's distributions are avoided for that reason).
class SeededRandom {
  public:
    explicit SeededRandom(int seed);
    // Next integer in [minValue, maxValue); minValue when the range is empty.
    int Next(int minValue, int maxValue);
    // Next raw 32-bit value.
    uint32_t NextUInt();

  private:
    uint64_t state_;
};

}  // namespace gpr

// Scalar helpers of the engine: noise, smoothing, clamping, rounding and number formats.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace gpr {

struct Math {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float DegToRad = PI / 180.0f;
    static constexpr float RadToDeg = 180.0f / PI;
    static constexpr float Infinity = INFINITY;

    // 2D Perlin gradient noise; output lies in about [0, 1] and is 0.5 on integer lattice points.
    static float PerlinNoise(float x, float y);
    // Critically damped smoothing of a scalar; currentVelocity is the caller's kept state.
    static float SmoothTowards(float current, float target, float& currentVelocity,
                               float smoothTime, float deltaTime, float maxSpeed = INFINITY);
    // Moves current towards target by at most maxDelta.
    static float MoveTowards(float current, float target, float maxDelta);
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    // Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
    static float Round(float v) { return std::nearbyint(v); }
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
    static bool Approximately(float a, float b);

    // Fixed-point with exactly two decimals ("f2"): 3.14159 -> "3.14".
    static std::string FormatF2(double v);
    // Thousands separators and no decimals ("n0"): 1234567.5 -> "1,234,568" (halves away from 0).
    static std::string FormatN0(double v);
};

}  // namespace gpr

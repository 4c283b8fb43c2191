// Frame time of the engine: scaled and unscaled, the global time scale and the fixed step.
#pragma once

#include <cstdint>

namespace gpr {

class Time {
  public:
    // Scaled duration of the current frame (the fixed step inside PhysicsStep).
    static float deltaTime();
    static float unscaledDeltaTime();
    // Scaled seconds since start.
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    // 1 normal play, 0.2 slow motion, 0 paused. Negative values are refused.
    static float timeScale();
    static void SetTimeScale(float scale);
    // Length of one physics step in scaled seconds.
    static constexpr float fixedDeltaTime = 0.02f;
    static int frameCount();
    // How far the scaled clock is into the next fixed step, in [0, 1): for interpolated poses.
    static float fixedStepAlpha();
    static bool inFixedTimeStep();

    // The clocks between two frames: a recorded run keeps them from its start, and its replay
    // resumes them there, so every step falls where it fell.
    struct Clocks {
        double time = 0.0;          // scaled seconds
        double unscaledTime = 0.0;  // seconds
        double accumulator = 0.0;   // scaled seconds towards the next fixed step
        float timeScale = 1.0f;
        int frameCount = 0;
    };
    static Clocks SaveClocks();
    static void RestoreClocks(const Clocks& clocks);

    // Engine side: reset for a new engine, and advance the clocks.
    static void ResetForEngine();
    static void BeginFrame(float unscaledDelta);
    // Consumes one fixed step from the accumulator; false when none is due.
    static bool BeginFixedStep();
    static void EndFixedStep();
    static void EndFrame();
};

}  // namespace gpr

/*
 * Keeps one process-wide clock that moves once per frame and is then paid out in fixed steps.
 * BeginFrame adds scaled time to an accumulator, and BeginFixedStep takes one step from it at a
 * time until too little is left. Between a successful BeginFixedStep and EndFixedStep, deltaTime
 * reports the fixed step instead of the frame's delta.
 */
#include "platform/time/Time.h"

#include <cassert>
#include <cmath>

namespace gpr {

namespace {

struct Clock {
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    double accumulator = 0.0;
    int frameCount = 0;
    bool inFixed = false;
};

Clock& C() {
    static Clock clock;
    return clock;
}

// Sums of many float deltas drift; a step within this of the accumulator still counts.
constexpr double kStepSlack = 1e-7;

}  // namespace

float Time::deltaTime() {
    return C().inFixed ? fixedDeltaTime : C().deltaTime;
}
float Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(C().time);
}
double Time::timeAsDouble() {
    return C().time;
}
float Time::unscaledTime() {
    return static_cast<float>(C().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return C().unscaledTime;
}
float Time::timeScale() {
    return C().timeScale;
}
int Time::frameCount() {
    return C().frameCount;
}
bool Time::inFixedTimeStep() {
    return C().inFixed;
}

void Time::SetTimeScale(float scale) {
    // Written as a negation so that NaN, which fails the comparison, is turned away too; the old
    // scale then stays.
    if (!(scale >= 0.0f) || !std::isfinite(scale))
        return;
    C().timeScale = scale;
}

float Time::fixedStepAlpha() {
    double a = C().accumulator / fixedDeltaTime;
    return static_cast<float>(a < 0.0 ? 0.0 : (a >= 1.0 ? 0.999999 : a));
}

// Frame deltas and the fixed-step flag are not saved, and RestoreClocks leaves them untouched.
Time::Clocks Time::SaveClocks() {
    const Clock& c = C();
    return {c.time, c.unscaledTime, c.accumulator, c.timeScale, c.frameCount};
}

void Time::RestoreClocks(const Clocks& clocks) {
    Clock& c = C();
    c.time = clocks.time;
    c.unscaledTime = clocks.unscaledTime;
    c.accumulator = clocks.accumulator;
    c.timeScale = clocks.timeScale;
    c.frameCount = clocks.frameCount;
}

void Time::ResetForEngine() {
    C() = Clock{};
}

void Time::BeginFrame(float unscaledDelta) {
    Clock& c = C();
    if (!(unscaledDelta >= 0.0f))
        unscaledDelta = 0.0f;
    c.unscaledDeltaTime = unscaledDelta;
    c.deltaTime = unscaledDelta * c.timeScale;
    c.unscaledTime += unscaledDelta;
    c.time += c.deltaTime;
    c.accumulator += c.deltaTime;
}

bool Time::BeginFixedStep() {
    Clock& c = C();
    if (c.accumulator + kStepSlack < fixedDeltaTime)
        return false;
    c.accumulator -= fixedDeltaTime;
    // The slack lets a step begin slightly short: with a step of 0.02 and 0.01999995 accumulated,
    // about -0.00000005 would remain, so it is set to zero.
    if (c.accumulator < 0.0)
        c.accumulator = 0.0;
    c.inFixed = true;
    return true;
}

void Time::EndFixedStep() {
    C().inFixed = false;
}

void Time::EndFrame() {
    ++C().frameCount;
}

}  // namespace gpr

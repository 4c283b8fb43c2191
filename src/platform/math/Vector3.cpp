/*
 * Holds the stepwise movement functions and the text output of the vectors. Both movement
 * functions are meant to be called once per step, with the previous result passed back as current.
 */
#include "platform/math/Vector3.h"

#include <algorithm>

namespace gpr {

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // The zero test also protects the division below when maxDelta is negative, which moves away
    // from the target.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) {
        return target;
    }
    float dist = std::sqrt(sq);
    // From the origin to (3, 4, 0) with maxDelta 2, the distance is 5 and the result (1.2, 1.6,
    // 0).
    return current + d / dist * maxDelta;
}

Vector3 Vector3::SmoothTowards(const Vector3& current, const Vector3& target, Vector3& velocity,
                               float smoothTime, float deltaTime, float maxSpeed) {
    // Critically damped spring (Game Programming Gems 4, 1.10), per component with a shared
    // length clamp: the change is limited as one vector, so it keeps its direction.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sq = change.sqrMagnitude();
    // With the default infinite maxSpeed this never holds for finite vectors.
    if (sq > maxChange * maxChange) {
        change = change / std::sqrt(sq) * maxChange;
    }
    // The goal of this step, nearer than target when the change was clamped.
    Vector3 to = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vector3 output = to + (change + temp) * e;
    // Never overshoot the target.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : Vector3::zero();
    }
    return output;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) {
    return os << "(" << v.x << ", " << v.y << ")";
}

}  // namespace gpr

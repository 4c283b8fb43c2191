/*
 * Turns axis-angle and Euler input into quaternions, combines and interpolates them, rotates
 * vectors and reads Euler angles back. Euler multiplies three AngleAxis turns as qy * qx * qz;
 * EulerZ and eulerAngles depend on that same order, so the three must change together. Products
 * are not renormalized, while Slerp and eulerAngles normalize for themselves.
 */
#include "platform/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gpr {

namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

// fmod keeps the sign of its input, so -90 needs the added turn to become 270. A tiny negative
// such as -1e-8 rounds to exactly 360 in that addition, and the second test brings it to 0.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    Vector3 n = axis.normalized();
    float half = angleDeg * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = AngleAxis(xDeg, Vector3::right());
    Quaternion qy = AngleAxis(yDeg, Vector3::up());
    Quaternion qz = AngleAxis(zDeg, Vector3::forward());
    return qy * qx * qz;
}

Quaternion Quaternion::EulerZ(float zDeg) {
    // The same products as Euler with the known values filled in: a zero angle about a unit
    // axis is {+0, +0, +0, 1}, and the z axis normalizes to itself. One sine and cosine
    // instead of three, and no square root.
    const Quaternion none{0.0f, 0.0f, 0.0f, 1.0f};
    const float half = zDeg * kDegToRad * 0.5f;
    const float s = std::sin(half);
    // The products with none look redundant but settle signed zeros: at -90 degrees 0.0f * s is
    // -0, and multiplying makes it the +0 that Euler returns.
    return none * none * Quaternion{0.0f * s, 0.0f * s, 1.0f * s, std::cos(half)};
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m <= kNormalizeEpsilon)
        return identity();
    return {x / m, y / m, z / m, w / m};
}

// Hamilton product: a * b applies b first, then a.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Equals q * v * q^-1 worked out as two cross products, which holds only for a unit quaternion.
Vector3 Quaternion::operator*(const Vector3& v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

bool Quaternion::operator==(const Quaternion& o) const {
    // For unit quaternions the dot is the cosine of half the angle between them, so rotations
    // within roughly 0.16 degrees compare equal.
    return std::fabs(Dot(*this, o)) > 1.0f - 1e-6f;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quaternion b = bIn;
    float cosom = Dot(a, b);
    // Negating b keeps its rotation but makes the blend follow the shorter arc.
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0 = 1.0f - t;
    float s1 = t;
    // For nearly equal rotations sinom approaches 0, so the linear weights stay and the final
    // normalization restores unit length.
    if (cosom < 0.9995f) {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Quaternion{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z,
                      s0 * a.w + s1 * b.w}
        .normalized();
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of q = qy * qx * qz.
    Quaternion q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the value just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex;
    float ey;
    float ez;
    // Beyond about 89.2 degrees of x, the y and z turns share nearly one axis and cannot be told
    // apart, so x is reported as exactly 90 or -90.
    if (std::fabs(sinX) > 0.9999f) {
        // Gimbal lock: fold the z turn into y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
             kRadToDeg * -1.0f;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * kRadToDeg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
             kRadToDeg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
             kRadToDeg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

}  // namespace gpr

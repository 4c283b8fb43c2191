// 3D and 2D float vectors, with a tolerant equality (squared distance below 1e-10).
#pragma once

#include <cmath>
#include <ostream>

namespace gpr {

// Threshold below which a vector is treated as having no direction.
inline constexpr float kNormalizeEpsilon = 0.00001f;
// Two vectors are equal when the squared length of their difference is below this.
inline constexpr float kVectorEqualEpsilonSq = 1e-10f;

// A plain value type used for points, directions and scales alike. Its operators return new
// vectors, and == is tolerant, not bitwise.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // With z left out the vector lies in the x-y plane.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }
    // Points along +z, whereas Matrix4::Perspective shows points with negative z, so a view matrix
    // has to flip the axis.
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor isn't checked: 0 gives infinities or NaN. Use normalized() where the length may
    // be zero.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    // The factor is taken by value, so v *= v.x scales all three components by the old x.
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }

    // Tolerant equality: squared length of the difference below 1e-10.
    bool operator==(const Vector3& o) const {
        // A gap of 0.000005 squares to 2.5e-11 and counts as equal; 0.00002 squares to 4e-10 and
        // doesn't. Equality doesn't chain: 0 equals 0.000008 and that equals 0.000016, yet 0 and
        // 0.000016 differ. Don't use it for hashing or sorted keys.
        return (*this - o).sqrMagnitude() < kVectorEqualEpsilonSq;
    }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    // Enough for comparing lengths, without the square root; compare it with a squared limit.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction, or zero when the length is 0.00001 or less.
    Vector3 normalized() const {
        float m = magnitude();
        // The cut-off avoids dividing by zero and blowing rounding noise up into a direction.
        // Callers must be ready for a zero result, which isn't unit length.
        return m > kNormalizeEpsilon ? *this / m : zero();
    }
    void Normalize() { *this = normalized(); }

    // Positive when the vectors point broadly the same way, 0 when perpendicular, negative when
    // opposed. SmoothTowards uses the sign to detect overshoot.
    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // The result is perpendicular to both inputs, and the order matters: right x up gives forward,
    // up x right gives back. Parallel inputs give zero.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    // Unclamped linear interpolation a + (b - a) * t.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        // t outside 0..1 extrapolates: from 10 to 20 with t = 1.5 gives 25. At t = 1 rounding can
        // leave the result slightly off b.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    // Linear interpolation with t clamped to [0, 1].
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    // Moves current towards target by at most maxDelta.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    // Critically damped smoothing towards target; velocity is the caller's kept state.
    static Vector3 SmoothTowards(const Vector3& current, const Vector3& target, Vector3& velocity,
                                 float smoothTime, float deltaTime, float maxSpeed = INFINITY);
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

// The conversions are lopsided on purpose of the types: widening to Vector3 is implicit and sets z
// to 0, while narrowing must be spelled out because it loses z.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    // Drops z: the point's projection on the x-y plane, where the 2D physics lives.
    constexpr explicit Vector2(const Vector3& v) : x(v.x), y(v.y) {}
    // Lets a Vector2 go wherever a Vector3 is expected. An operation missing for Vector2 may thus
    // quietly resolve to the Vector3 one.
    constexpr operator Vector3() const { return {x, y, 0.0f}; }

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }

    bool operator==(const Vector2& o) const {
        // Same tolerance as Vector3, so a pair compares alike before and after widening.
        return (*this - o).sqrMagnitude() < kVectorEqualEpsilonSq;
    }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // Zero for lengths of 0.00001 or less, as in Vector3.
        return m > kNormalizeEpsilon ? *this / m : zero();
    }
    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        // Clamped, so t = 1.5 gives the same as t = 1; there is no unclamped form here.
        float c = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return {a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c};
    }
};

// Without this overload, 2.0f * v would widen v and yield a Vector3.
constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

std::ostream& operator<<(std::ostream& os, const Vector3& v);
// Needed as well as the Vector3 overload, which would otherwise accept a Vector2 and print a third
// component of 0.
std::ostream& operator<<(std::ostream& os, const Vector2& v);

}  // namespace gpr

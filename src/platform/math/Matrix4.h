// Column-vector 4x4 float matrix for affine poses and projections.
#pragma once

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace gpr {

// Default construction gives all zeros, not the identity, so a transform should start from
// identity() or one of the builders.
struct Matrix4 {
    // m[column][row].
    std::array<std::array<float, 4>, 4> m{};

    static Matrix4 identity();
    static Matrix4 TRS(const Vector3& t, const Quaternion& r, const Vector3& s);
    static Matrix4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    // Takes row first although storage is column first: (0, 3) is m[3][0], the x translation.
    float& operator()(int row, int col) { return m[col][row]; }
    float operator()(int row, int col) const { return m[col][row]; }

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 MultiplyPoint(const Vector3& p) const;     // with perspective divide
    Vector3 MultiplyPoint3x4(const Vector3& p) const;  // affine only
    Vector3 MultiplyVector(const Vector3& v) const;    // no translation
    Matrix4 inverse() const;
    // Sixteen floats in column order; the pointer is valid only while this matrix lives.
    const float* data() const { return &m[0][0]; }
};

}  // namespace gpr

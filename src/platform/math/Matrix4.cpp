/*
 * Builds, combines and inverts 4x4 transforms for column vectors, so translation sits in column 3
 * and the right-hand factor of a product acts first. A new matrix is all zeros: each builder has
 * to write its nonzero entries itself or start from identity(). TRS fills the storage column by
 * column, while the projections address it as (row, column). Poses have a bottom row of 0, 0, 0, 1
 * and can use MultiplyPoint3x4; a perspective matrix needs MultiplyPoint, which divides by w.
 */
#include "platform/math/Matrix4.h"

#include <cmath>
#include <numbers>

namespace gpr {

Matrix4 Matrix4::identity() {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

// Scales first, then rotates, then translates. Each of the first three columns is where a scaled
// axis lands after rotation, so no matrix product is needed. With no rotation, s = (2, 1, 1) and t
// = (5, 0, 0), the point (1, 0, 0) goes to 2 + 5 = 7 on x.
Matrix4 Matrix4::TRS(const Vector3& t, const Quaternion& q, const Vector3& s) {
    Matrix4 r;
    Vector3 cx = q * Vector3{s.x, 0, 0};
    Vector3 cy = q * Vector3{0, s.y, 0};
    Vector3 cz = q * Vector3{0, 0, s.z};
    r.m[0] = {cx.x, cx.y, cx.z, 0.0f};
    r.m[1] = {cy.x, cy.y, cy.z, 0.0f};
    r.m[2] = {cz.x, cz.y, cz.z, 0.0f};
    r.m[3] = {t.x, t.y, t.z, 1.0f};
    return r;
}

Matrix4 Matrix4::Perspective(float fovYDeg, float aspect, float n, float f) {
    Matrix4 r;
    // Dividing by 360 instead of 180 turns degrees into radians and halves the angle in one step.
    // A field of view of 90 gives 1 / tan(45 degrees) = 1. An angle of 0 would divide by zero.
    float fy = 1.0f / std::tan(fovYDeg * std::numbers::pi_v<float> / 360.0f);
    r(0, 0) = fy / aspect;
    r(1, 1) = fy;
    // These two entries map view depth z = -n to -1 and z = -f to 1 after the divide by w. With n
    // = 1 and f = 3 they are -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) /
    // 3 = 1. n and f must differ.
    r(2, 2) = -(f + n) / (f - n);
    r(2, 3) = -2.0f * f * n / (f - n);
    // Makes w equal to -z, so the divide shrinks distant points and visible points have negative
    // z.
    r(3, 2) = -1.0f;
    return r;
}

// Maps the box l..rt, b..t to -1..1 on each axis, and z = -n..-f to -1..1. With l = 0 and rt =
// 800, x is scaled by 0.0025 and shifted by -1, so 800 lands on 1. Opposite bounds must differ, as
// every entry divides by their distance. The bottom row stays that of identity(), so w is 1.
Matrix4 Matrix4::Ortho(float l, float rt, float b, float t, float n, float f) {
    Matrix4 r = identity();
    r(0, 0) = 2.0f / (rt - l);
    r(1, 1) = 2.0f / (t - b);
    r(2, 2) = -2.0f / (f - n);
    r(0, 3) = -(rt + l) / (rt - l);
    r(1, 3) = -(t + b) / (t - b);
    r(2, 3) = -(f + n) / (f - n);
    return r;
}

// (A * B) applied to a point equals A applied to B's result. The product goes into a separate
// matrix because both operands are still being read, which also keeps m = m * m correct.
Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += (*this)(row, k) * o(k, col);
            r(row, col) = s;
        }
    }
    return r;
}

Vector3 Matrix4::MultiplyPoint3x4(const Vector3& p) const {
    const Matrix4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4::MultiplyPoint(const Vector3& p) const {
    const Matrix4& a = *this;
    Vector3 r = MultiplyPoint3x4(p);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // A point with w = 0 has no finite image, so the undivided coordinates come back instead of
    // infinities.
    return w != 0.0f ? r / w : r;
}

// For directions and offsets: column 3 is left out, so moving the object doesn't change the
// result. Scale still applies, so a unit vector may not stay unit length.
Vector3 Matrix4::MultiplyVector(const Vector3& v) const {
    const Matrix4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
            a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4 Matrix4::inverse() const {
    // Cofactor expansion in double for accuracy; singular matrices give identity.
    double a[16];
    // Flattens to column * 4 + row. The result below uses the same layout, and both must change
    // together.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            a[c * 4 + r] = m[c][r];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the four cofactors already computed for a[0] to a[3], which makes the determinant a
    // single dot product. It must be taken before the division, since inv still holds undivided
    // cofactors here.
    double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A column of zeros, as from a zero scale in TRS, ends here. Callers can't tell this identity
    // from a real inverse.
    if (det == 0.0)
        return identity();
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int rr = 0; rr < 4; ++rr)
            r.m[c][rr] = static_cast<float>(inv[c * 4 + rr] / det);
    return r;
}

}  // namespace gpr

/*
 * Provides the geometry under the collider queries: a world box around a transformed local box,
 * and ray tests against a box and a triangle. The ray tests work in whatever space the caller
 * passes and return a ray parameter, which is a distance only if the direction has unit length
 * there or came from a unit world ray through an affine map.
 */
#include "platform/physics3d/Shapes3D.h"

#include <cmath>
#include <limits>

namespace gpr::detail {

Aabb3 Aabb3::Around(const Matrix4& m, const Vector3& lo, const Vector3& hi) {
    // Starts inside out, so the first corner replaces both ends.
    Aabb3 out{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z.
        Vector3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        Vector3 w = m.MultiplyPoint3x4(p);
        out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y), std::min(out.min.z, w.z)};
        out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y), std::max(out.max.z, w.z)};
    }
    return out;
}

bool RayBox(const Vector3& origin, const Vector3& dir, const Vector3& lo, const Vector3& hi,
            float& tEnter, int& axis, float& sign) {
    float tMin = 0.0f;
    float tMax = std::numeric_limits<float>::infinity();
    axis = -1;
    sign = 0.0f;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces can't be divided by d; it either lies between them
        // throughout or misses.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < l[i] || o[i] > h[i])
                return false;
            continue;
        }
        float t1 = (l[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float s = -1.0f;  // entering through the low face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // From inside the box no t1 exceeds 0, so axis stays -1 and tEnter is 0. With l = -1, h =
        // 1, o = 0, d = 1, t1 is -1 and t2 is 1.
        if (t1 > tMin) {
            tMin = t1;
            axis = i;
            sign = s;
        }
        tMax = std::min(tMax, t2);
        // Also rejects a box behind the origin, where t2 is negative and tMin is at least 0.
        if (tMin > tMax)
            return false;
    }
    tEnter = tMin;
    return true;
}

bool RayTriangle(const Vector3& origin, const Vector3& dir, const Vector3& a, const Vector3& b,
                 const Vector3& c, float& t) {
    constexpr float kEps = 1e-9f;
    Vector3 e1 = b - a;
    Vector3 e2 = c - a;
    Vector3 p = Vector3::Cross(dir, e2);
    float det = Vector3::Dot(e1, p);
    // Near zero when the ray runs parallel to the triangle's plane or the triangle has no area.
    if (std::abs(det) < kEps)
        return false;
    float inv = 1.0f / det;
    Vector3 s = origin - a;
    // u and v are the weights of b and c at the hit; it lies inside when neither is negative and
    // their sum is at most 1.
    float u = Vector3::Dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f)
        return false;
    Vector3 q = Vector3::Cross(s, e1);
    float v = Vector3::Dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = Vector3::Dot(e2, q) * inv;
    return t >= 0.0f;
}

}  // namespace gpr::detail

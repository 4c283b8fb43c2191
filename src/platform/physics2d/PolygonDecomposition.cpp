/*
 * Cuts a polygon outline into convex, counter-clockwise pieces small enough for Box2D. The outline
 * is first cleaned of repeated and straight points, rejected if it has no area, and turned
 * counter-clockwise, which the later sign tests rely on. A convex outline is kept whole or fanned
 * out; others are cut into triangles by ear clipping.
 */
#include "platform/physics2d/PolygonDecomposition.h"

#include <algorithm>
#include <cmath>

namespace gpr::detail {

namespace {

// Below these, points are one point and corners are straight.
constexpr float kWeldDistanceSq = 1e-10f;
// The weld limit above is a squared distance, so it merges points within 1e-5 units; this one
// bounds a cross product, which is twice a triangle's area.
constexpr float kStraightCross = 1e-9f;

// Twice the signed area of triangle o, a, b: positive when b lies to the left of the line from o
// to a.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, twice the area and positive for counter-clockwise order: a unit square gives 2 or
// -2.
float SignedArea2(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a;
}

// Drops repeated points and points on a straight line between their neighbours.
std::vector<Vector2> Clean(std::span<const Vector2> in) {
    std::vector<Vector2> p;
    for (const Vector2& v : in) {
        if (p.empty() || (v - p.back()).sqrMagnitude() > kWeldDistanceSq)
            p.push_back(v);
    }
    // The outline is closed, so a last point that repeats the first is dropped too.
    while (p.size() > 1 && (p.front() - p.back()).sqrMagnitude() <= kWeldDistanceSq)
        p.pop_back();
    bool removed = true;
    // Repeated until a pass removes nothing, since each removal gives the neighbouring corners a
    // new neighbour and may make them straight.
    while (removed && p.size() >= 3) {
        removed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            const Vector2& prev = p[(i + p.size() - 1) % p.size()];
            const Vector2& next = p[(i + 1) % p.size()];
            if (std::abs(Cross(prev, p[i], next)) <= kStraightCross) {
                p.erase(p.begin() + static_cast<long>(i));
                removed = true;
            }
        }
    }
    return p;
}

bool IsConvex(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0.0f)
            return false;
    }
    return true;
}

bool InTriangle(const Vector2& q, const Vector2& a, const Vector2& b, const Vector2& c) {
    // Needs a counter-clockwise triangle. Points on its border count as inside, so such a point
    // blocks the ear.
    return Cross(a, b, q) >= 0.0f && Cross(b, c, q) >= 0.0f && Cross(c, a, q) >= 0.0f;
}

// A convex polygon with too many points becomes a fan of pieces around its first point.
void SplitConvex(const std::vector<Vector2>& p, std::vector<std::vector<Vector2>>& out) {
    if (static_cast<int>(p.size()) <= kMaxConvexPoints) {
        out.push_back(p);
        return;
    }
    // Each piece holds p[0] plus up to 7 others, and neighbours share an edge from p[0]. Ten
    // points give p0 with p1 to p7, then p0 with p7 to p9.
    constexpr size_t kStep = kMaxConvexPoints - 2;
    for (size_t i = 1; i + 1 < p.size(); i += kStep) {
        std::vector<Vector2> piece{p[0]};
        size_t end = std::min(i + kStep, p.size() - 1);
        for (size_t k = i; k <= end; ++k)
            piece.push_back(p[k]);
        out.push_back(std::move(piece));
    }
}

}  // namespace

std::vector<std::vector<Vector2>> DecomposePolygon(std::span<const Vector2> points) {
    std::vector<std::vector<Vector2>> out;
    std::vector<Vector2> p = Clean(points);
    if (p.size() < 3)
        return out;
    float area2 = SignedArea2(p);
    if (std::abs(area2) <= kStraightCross)
        return out;
    if (area2 < 0.0f)
        std::reverse(p.begin(), p.end());
    if (IsConvex(p)) {
        SplitConvex(p, out);
        return out;
    }
    // Ear clipping: cut off convex corners whose triangle holds no other point.
    std::vector<Vector2> ring = p;
    while (ring.size() > 3) {
        bool cut = false;
        for (size_t i = 0; i < ring.size(); ++i) {
            size_t n = ring.size();
            const Vector2& a = ring[(i + n - 1) % n];
            const Vector2& b = ring[i];
            const Vector2& c = ring[(i + 1) % n];
            // Reflex and straight corners cannot be ears.
            if (Cross(a, b, c) <= kStraightCross)
                continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                if (k == i || k == (i + 1) % n || k == (i + n - 1) % n)
                    continue;
                if (InTriangle(ring[k], a, b, c))
                    empty = false;
            }
            if (!empty)
                continue;
            // Copied out before the erase, because a, b and c refer to elements of ring.
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<long>(i));
            cut = true;
            break;
        }
        // With no ear left, the triangles already cut are discarded as well, so the caller never
        // gets a partial shape.
        if (!cut)
            return {};
    }
    if (std::abs(SignedArea2(ring)) > kStraightCross)
        out.push_back(ring);
    return out;
}

}  // namespace gpr::detail

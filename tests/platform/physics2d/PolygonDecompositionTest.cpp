/*
 * Feeds polygons of known area to DecomposePolygon and checks the pieces it returns. Every piece
 * must have 3 to kMaxConvexPoints corners, be convex and run counter-clockwise, and the areas must
 * add up to the polygon's own. Input that encloses no area must give no pieces.
 */
#include "platform/physics2d/PolygonDecomposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace gpr::detail {
namespace {

// Shoelace sum, positive for counter-clockwise points and negative for clockwise ones. The
// triangle (0,0), (1,0), (0,1) gives terms 0, 1, 0 and so 0.5.
float Area(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& u = p[i];
        const Vector2& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

bool ConvexCcw(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % p.size()];
        const Vector2& c = p[(i + 2) % p.size()];
        // The cross product is negative where the path turns right at b. The small tolerance lets
        // straight corners pass despite rounding.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6f)
            return false;
    }
    return true;
}

std::vector<Vector2> RegularPolygon(int n, bool clockwise = false) {
    std::vector<Vector2> p;
    for (int i = 0; i < n; ++i) {
        // Negating i walks the same unit circle the other way round. The area of such a polygon is
        // n/2 · sin(2π/n), which is 3 for n = 12.
        float a = 2.0f * 3.14159265f * static_cast<float>(clockwise ? -i : i) / n;
        p.push_back({std::cos(a), std::sin(a)});
    }
    return p;
}

struct Case {
    const char* what;
    std::vector<Vector2> points;
    float area;     // of the polygon; 0 when no pieces are expected
    size_t pieces;  // 0: any number
};

TEST(PolygonDecompositionTest, PiecesAreConvexSmallAndCoverThePolygon) {
    const float hexArea = 1.5f * std::sqrt(3.0f);
    const Case cases[] = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 0.5f, 1},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0f, 1},
        {"hexagon with a repeated point and a straight corner",
         [] {
             auto p = RegularPolygon(6);
             // Gives p0, p1, p1, p2 and so on; the next insert puts the midpoint between p0 and
             // p1. Neither changes the outline, so the area stays that of the hexagon.
             p.insert(p.begin() + 1, p[1]);
             p.insert(p.begin() + 1, (p[0] + p[1]) * 0.5f);
             return p;
         }(),
         hexArea, 1},
        {"octagon", RegularPolygon(8), 2.0f * std::sqrt(2.0f), 1},
        {"12-gon, clockwise", RegularPolygon(12, true), 3.0f, 2},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 4.0f, 0},
        {"arrow", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}, 6.0f, 0},
        {"collinear points", {{0, 0}, {1, 0}, {2, 0}}, 0.0f, 0},
        {"two points", {{0, 0}, {1, 1}}, 0.0f, 0},
    };
    for (const Case& c : cases) {
        auto pieces = DecomposePolygon(c.points);
        // An exact comparison works because the table holds a literal 0 as its marker.
        if (c.area == 0.0f) {
            EXPECT_TRUE(pieces.empty()) << c.what;
            continue;
        }
        if (c.pieces != 0) {
            EXPECT_EQ(pieces.size(), c.pieces) << c.what;
        }
        float sum = 0.0f;
        for (const auto& piece : pieces) {
            EXPECT_GE(piece.size(), 3u) << c.what;
            EXPECT_LE(piece.size(), static_cast<size_t>(kMaxConvexPoints)) << c.what;
            EXPECT_TRUE(ConvexCcw(piece)) << c.what;
            EXPECT_GT(Area(piece), 0.0f) << c.what;
            sum += Area(piece);
        }
        // A gap between pieces would lower the sum and an overlap would raise it.
        EXPECT_NEAR(sum, c.area, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace gpr::detail

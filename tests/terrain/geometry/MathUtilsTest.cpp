#include "terrain/geometry/MathUtils.h"

#include <gtest/gtest.h>

namespace gpr {
namespace {

TEST(MathUtilsTest, ClosestPointOnSegmentKeepsItsOwnFormula) {
    struct Case {
        Vector3 p, p1, p2, expected;
    };
    const Case cases[] = {
        // p above the plane y = -1 (normal d pointing down): p - result is 6 along d.
        {{2, 5, 0}, {0, -1, 0}, {0, -2, 0}, {2, 11, 0}},
        // p below it: p - result points along -d.
        {{3, -4, 0}, {0, -1, 0}, {0, -2, 0}, {3, -7, 0}},
        // On the plane: unchanged.
        {{7, -1, 0}, {0, -1, 0}, {0, -2, 0}, {7, -1, 0}},
        // Non-unit d scales with |d|^2: not a projection.
        {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, {5, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MathUtils::ClosestPointOnSegment(c.p, c.p1, c.p2), c.expected) << c.p;
}

TEST(MathUtilsTest, DistanceToResultIsTheHeightAboveTheBase) {
    Vector3 base(0, -1, 0);
    for (float y : {5.0f, 0.0f, -0.5f, -3.0f}) {
        Vector3 p(1.5f, y, 0);
        float height =
            (p - MathUtils::ClosestPointOnSegment(p, base, base + Vector3(0, -1, 0))).magnitude();
        EXPECT_FLOAT_EQ(height, std::fabs(y + 1.0f)) << y;
    }
}

}  // namespace
}  // namespace gpr

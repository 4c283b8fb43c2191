/*
 * Checks the cubic curve function in two ways: against known points, including parameters outside
 * 0 to 1, and bit for bit against the polynomial written out here.
 */
#include "terrain/geometry/Bezier.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/math/Random.h"

namespace gpr {
namespace {

const Vector3 p0{0, 0, 0}, p1{0, 1, 0}, p2{1, 1, 0}, p3{1, 0, 2};

TEST(BezierTest, EndsAndClampedParameter) {
    struct Case {
        float t;
        Vector3 expected;
    };
    // At 0.5 the weights are 0.125, 0.375, 0.375 and 0.125, so y is 0.375 + 0.375 = 0.75 and z is
    // 0.125 * 2 = 0.25.
    const Case cases[] = {
        {0.0f, p0}, {1.0f, p3}, {-1.0f, p0}, {2.0f, p3}, {0.5f, {0.5f, 0.75f, 0.25f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bezier::GetPoint(p0, p1, p2, p3, c.t), c.expected) << "t = " << c.t;
}

TEST(BezierTest, TermsAreSummedInTheirStatedOrderInFloats) {
    SeededRandom random(3);
    auto coordinate = [&] { return static_cast<float>(random.Next(-100000, 100000)) / 977.0f; };
    auto point = [&] { return Vector3(coordinate(), coordinate(), coordinate()); };
    for (int i = 0; i < 200; ++i) {
        Vector3 a = point(), b = point(), c = point(), d = point();
        float t = static_cast<float>(random.Next(0, 1000)) / 999.0f;
        float u = 1.0f - t;
        float wa = u * u * u, wb = 3.0f * u * u * t, wc = 3.0f * u * t * t, wd = t * t * t;
        Vector3 got = Bezier::GetPoint(a, b, c, d, t);
        float x = wa * a.x + wb * b.x + wc * c.x + wd * d.x;
        float y = wa * a.y + wb * b.y + wc * c.y + wd * d.y;
        float z = wa * a.z + wb * b.z + wc * c.z + wd * d.z;
        // Compares bits, because regrouping the float products or sums can change the last digit,
        // which a tolerance would hide.
        ASSERT_EQ(std::memcmp(&got.x, &x, 4), 0) << i;
        ASSERT_EQ(std::memcmp(&got.y, &y, 4), 0) << i;
        ASSERT_EQ(std::memcmp(&got.z, &z, 4), 0) << i;
    }
}

}  // namespace
}  // namespace gpr

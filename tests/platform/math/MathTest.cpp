/*
 * Checks the numeric behaviour of vectors, quaternions, matrices, noise, smoothing, rounding,
 * number formatting and random generators. Each test stands alone and compares results with fixed
 * values, round trips or bounds, with a tolerance where float error is expected. Random keeps its
 * state behind static functions, so the range test seeds it first, while SeededRandom objects
 * carry their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <set>

#include "platform/math/Math.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"

namespace gpr {
namespace {

TEST(Vector3Test, NormalizeBelowThresholdGivesZero) {
    // The cut-off lies between these two lengths: 0.00001 collapses to exactly zero, 0.00002 is
    // still scaled up to length 1.
    EXPECT_EQ(Vector3(0.00001f, 0, 0).normalized().sqrMagnitude(), 0.0f);
    EXPECT_FLOAT_EQ(Vector3(0.00002f, 0, 0).normalized().x, 1.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 0).normalized().magnitude(), 1.0f);
}

TEST(Vector3Test, EqualityIsTolerant) {
    EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1.000005f, 2, 3));  // diff^2 = 2.5e-11
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1.0001f, 2, 3));   // diff^2 = 1e-8
}

TEST(QuaternionTest, EulerRoundTripAndRotation) {
    Quaternion q = Quaternion::Euler(0, 0, 90);
    Vector3 r = q * Vector3::right();
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);  // counter-clockwise positive
    Vector3 e = Quaternion::Euler(30, 45, 60).eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 60, 1e-3);
    // Angles are reported as positive degrees, so -90 comes back as -90 + 360 = 270.
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).eulerAngles().z, 270, 1e-3);
}

TEST(QuaternionTest, EulerZIsEulerAboutZBitForBit) {
    // Bodies' poses go through the fast form; drives must not depend on which form ran.
    auto bits = [](const Quaternion& q) {
        // Raw bits are compared because == on floats would accept 0.0f for -0.0f.
        return std::array<uint32_t, 4>{std::bit_cast<uint32_t>(q.x), std::bit_cast<uint32_t>(q.y),
                                       std::bit_cast<uint32_t>(q.z), std::bit_cast<uint32_t>(q.w)};
    };
    for (float deg : {0.0f, -0.0f, 1e-30f, 0.5f, -0.5f, 90.0f, -90.0f, 179.99f, 180.0f, -180.0f,
                      359.0f, 720.25f, -1234.5f, 1e6f}) {
        EXPECT_EQ(bits(Quaternion::EulerZ(deg)), bits(Quaternion::Euler(0.0f, 0.0f, deg))) << deg;
    }
    for (int i = -5000; i <= 5000; ++i) {
        // Sweeps about -365.5 to 365.5 degrees (5000 · 0.0731), a little over one full turn each
        // way.
        const float deg = static_cast<float>(i) * 0.0731f;
        ASSERT_EQ(bits(Quaternion::EulerZ(deg)), bits(Quaternion::Euler(0.0f, 0.0f, deg))) << deg;
    }
}

TEST(Matrix4Test, InverseUndoesTRS) {
    // The scale differs per axis, so transposing the rotation alone would not bring the point
    // back.
    Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    Vector3 p{5, -6, 7};
    Vector3 back = m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p));
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    EXPECT_NEAR(back.z, p.z, 1e-4);
}

TEST(MathTest, PerlinNoiseStaysNearUnitRangeAndIsContinuous) {
    float lo = 1e9f;
    float hi = -1e9f;
    for (int i = 0; i < 20000; ++i) {
        // x runs from -100 to about 246, so negative coordinates are sampled as well.
        float x = static_cast<float>(i) * 0.0173f - 100.0f;
        float v = Math::PerlinNoise(x, static_cast<float>(i % 97) * 0.31f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float dv = Math::PerlinNoise(x + 0.001f, static_cast<float>(i % 97) * 0.31f) - v;
        ASSERT_LT(std::fabs(dv), 0.01f);
    }
    EXPECT_GE(lo, -0.1f);
    EXPECT_LE(hi, 1.1f);
    EXPECT_LT(lo, 0.3f);  // actually spans the range
    EXPECT_GT(hi, 0.7f);
    // At whole-number coordinates the gradients contribute nothing, which leaves the midpoint 0.5.
    EXPECT_FLOAT_EQ(Math::PerlinNoise(3, 0), 0.5f);
}

TEST(MathTest, SmoothTowardsConvergesWithoutOvershoot) {
    float v = 0;
    float x = 0;
    // 200 steps of 0.02 make 4 seconds, about 13 smoothing times of 0.3, so hardly any distance is
    // left.
    for (int i = 0; i < 200; ++i) {
        x = Math::SmoothTowards(x, 10, v, 0.3f, 0.02f);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10.0f, 1e-3);
    // Smoothing time 0 moves at once.
    Vector3 vel;
    Vector3 p = Vector3::SmoothTowards({0, 0, 0}, {5, 1, 0}, vel, 0.0f, 0.02f);
    EXPECT_NEAR(p.x, 5, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
}

TEST(MathTest, RoundingAndFormats) {
    struct Case {
        float in;
        int rounded;
    };
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4.
    for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{2.49f, 2}, Case{0.5f, 0}}) {
        EXPECT_EQ(Math::RoundToInt(c.in), c.rounded) << c.in;
    }
    EXPECT_EQ(Math::FormatF2(59.999), "60.00");
    EXPECT_EQ(Math::FormatF2(3.14159), "3.14");
    // A negative value that rounds to zero must lose its sign; plain printf formatting would give
    // "-0.00".
    EXPECT_EQ(Math::FormatF2(-0.001), "0.00");
    EXPECT_EQ(Math::FormatN0(0), "0");
    EXPECT_EQ(Math::FormatN0(999), "999");
    EXPECT_EQ(Math::FormatN0(1000), "1,000");
    EXPECT_EQ(Math::FormatN0(1234567.5), "1,234,568");
    EXPECT_EQ(Math::FormatN0(-1234), "-1,234");
    EXPECT_FLOAT_EQ(Math::MoveTowards(0, 10, 3), 3);
    // The step is cut at the target: 9 + 3 would be 12.
    EXPECT_FLOAT_EQ(Math::MoveTowards(9, 10, 3), 10);
}

TEST(RandomTest, RangesAndSphere) {
    Random::InitState(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The integer upper bound is exclusive, so only 3, 4, 5 and 6 can occur, the four values
        // counted below. The float range may return its upper bound.
        int n = Random::Range(3, 7);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 7);
        seen.insert(n);
        float f = Random::Range(-2.0f, 5.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 5.0f);
        ASSERT_LE(Random::PointInUnitSphere().sqrMagnitude(), 1.0f);
    }
    EXPECT_EQ(seen.size(), 4u);
    // Equal bounds return that bound, even for the half-open integer range, which is then empty.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, SeededGeneratorIsDeterministic) {
    SeededRandom a(1234);
    SeededRandom b(1234);
    SeededRandom c(1235);
    int first = a.Next(-100000, 100000);
    EXPECT_EQ(first, b.Next(-100000, 100000));
    EXPECT_NE(first, c.Next(-100000, 100000));
    EXPECT_GE(first, -100000);
    EXPECT_LT(first, 100000);
}

}  // namespace
}  // namespace gpr

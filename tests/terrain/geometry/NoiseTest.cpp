/*
 * Checks the ground profile that Noise::Generate returns as points of x and height. The first
 * tests pin down where the points fall and when generation stops, with lengths and spacings that
 * allow no progress among them. The later ones compare heights across starts, amplitudes,
 * frequencies and seeds, because neighbouring chunks have to meet without a step.
 */
#include "terrain/geometry/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"

namespace gpr {
namespace {

using Profile = std::vector<Vector2>;

TEST(NoiseTest, StepsByRepeatedAdditionAndStopsBeforeTheEnd) {
    // 0.25 is exact in binary, so sum and product agree here. Length 3 gives x = 0 to 2.75, 12
    // points, and leaves out 3 itself.
    Profile profile = Noise::Generate(0.0f, 0.25f, 3.0f, 7, 0.3f, 2.0f);
    ASSERT_EQ(profile.size(), 12u);
    for (size_t i = 0; i < profile.size(); ++i)
        EXPECT_EQ(profile[i].x, 0.25f * static_cast<float>(i));
    EXPECT_EQ(profile.back().x, 2.75f);

    // x is accumulated, not recomputed: with 0.1 the float sum drifts from i * 0.1.
    Profile tenths = Noise::Generate(0.0f, 0.1f, 100.0f, 7, 0.3f, 2.0f);
    float x = 0.0f;
    for (const Vector2& p : tenths) {
        ASSERT_EQ(p.x, x);
        x += 0.1f;
    }
    // x is now the first position not generated, so the profile ended by reaching the length.
    EXPECT_GE(x, 100.0f);
}

TEST(NoiseTest, NoPositiveLengthGivesNoPoints) {
    for (float length : {0.0f, -1.0f, -0.0f, std::nanf("")})
        EXPECT_TRUE(Noise::Generate(5.0f, 0.25f, length, 1, 1.0f, 1.0f).empty()) << length;
}

TEST(NoiseTest, SpacingThatCannotAdvanceGivesTheFirstPoint) {
    struct Case {
        float start;
        float spacing;
    };
    // The last case steps below the float precision at 1e8 (ulp 8).
    const Case cases[] = {{2.0f, 0.0f}, {2.0f, -0.5f}, {2.0f, std::nanf("")}, {1e8f, 1.0f}};
    for (const Case& c : cases) {
        Profile profile = Noise::Generate(c.start, c.spacing, 50.0f, 3, 0.2f, 1.5f);
        ASSERT_EQ(profile.size(), 1u) << c.spacing;
        EXPECT_EQ(profile[0].x, c.start);
        // Spacing 100 exceeds the length 50, so this reference holds just the first point.
        EXPECT_EQ(profile[0], Noise::Generate(c.start, 100.0f, 50.0f, 3, 0.2f, 1.5f).at(0));
    }
}

TEST(NoiseTest, ZeroAmplitudeIsFlatAndZeroFrequencyIsLevel) {
    for (const Vector2& p : Noise::Generate(-3.0f, 0.5f, 20.0f, 99, 0.7f, 0.0f))
        EXPECT_EQ(p.y, 0.0f);
    // At frequency 0 every x samples the noise origin, whatever the seed; 2n - 1 maps 0..1 to
    // -1..1.
    float level = (2.0f * Math::PerlinNoise(0.0f, 0.0f) - 1.0f) * 3.0f;
    for (const Vector2& p : Noise::Generate(-3.0f, 0.5f, 20.0f, 99, 0.0f, 3.0f))
        EXPECT_EQ(p.y, level);
}

TEST(NoiseTest, HeightDependsOnlyOnXAndTheParameters) {
    Profile a = Noise::Generate(0.0f, 0.25f, 3.0f, 42, 0.4f, 2.5f);
    Profile b = Noise::Generate(2.75f, 0.25f, 3.0f, 42, 0.4f, 2.5f);
    Profile whole = Noise::Generate(0.0f, 0.25f, 6.0f, 42, 0.4f, 2.5f);
    // The next chunk starts at the previous chunk's last x and continues it without a step.
    EXPECT_EQ(b.front().x, a.back().x);
    EXPECT_EQ(b.front().y, a.back().y);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].y, whole[i].y) << i;
    // b starts at 2.75 = 11 * 0.25, which is whole[11].
    for (size_t i = 0; i < b.size(); ++i)
        EXPECT_EQ(b[i].y, whole[i + 11].y) << i;

    float lo = 0.0f, hi = 0.0f;
    for (const Vector2& p : whole) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    EXPECT_LT(lo, hi);  // not flat
}

TEST(NoiseTest, SeedsGiveDifferentGround) {
    Profile a = Noise::Generate(0.0f, 0.25f, 10.0f, 1, 0.3f, 2.0f);
    Profile b = Noise::Generate(0.0f, 0.25f, 10.0f, 2, 0.3f, 2.0f);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differing += a[i].y != b[i].y;
    EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace gpr

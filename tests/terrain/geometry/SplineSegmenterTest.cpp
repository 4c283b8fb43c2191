/*
 * Splits a spline's curves into evenly parameterised points and checks the length estimate, the
 * segment count and the points against each other. The length divided by the spacing leads to the
 * segment count, and n segments give n + 1 points. Extreme inputs must still leave a count between
 * one and the cap, so that each curve keeps both its ends.
 */
#include "terrain/geometry/SplineSegmenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace gpr {
namespace {

using Points = std::vector<Vector3>;

Spline Make(Points points) {
    // Each curve adds three points to the first, and there is one mode per curve end: 4 points
    // give 2 modes, 7 give 3. The count is taken before the points are moved away, and the list
    // must not be empty, or the unsigned subtraction would wrap.
    size_t modes = (points.size() - 1) / 3 + 1;
    return Spline(std::make_shared<Points>(std::move(points)),
                  std::make_shared<std::vector<ControlPointMode>>(modes, ControlPointMode::Free));
}

// Compares bytes, so even a last-digit rounding difference or a zero of the other sign counts as a
// mismatch.
bool SameBits(const Vector3& a, const Vector3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SplineSegmenterTest, StandardCurveGivesThirteenEvenPoints) {
    Spline spline = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_FLOAT_EQ(SplineSegmenter::GetCurveLength(spline, 0), 3.0f);
    EXPECT_EQ(SplineSegmenter::GetCurveSegments(spline, 0, 0.25f), 12);
    Points points = SplineSegmenter::GetCurvePoints(spline, 0, 0.25f);
    ASSERT_EQ(points.size(), 13u);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(points[i], Vector3(0.25f * static_cast<float>(i), 0, 0)) << i;
}

TEST(SplineSegmenterTest, LengthIsTheTenChordPolyline) {
    // A curve that bulges: the chord estimate lies between the straight distance and the
    // length of the control polygon.
    Spline spline = Make({{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}});
    float expected = 0.0f;
    for (int i = 1; i <= 10; ++i) {
        expected += Vector3::Distance(spline.GetCurvePoint(0, static_cast<float>(i - 1) / 10.0f),
                                      spline.GetCurvePoint(0, static_cast<float>(i) / 10.0f));
    }
    float length = SplineSegmenter::GetCurveLength(spline, 0);
    EXPECT_FLOAT_EQ(length, expected);
    // The ends are 3 apart and the control polygon measures 3 + 3 + 3 = 9.
    EXPECT_GT(length, 3.0f);
    EXPECT_LT(length, 9.0f);
}

TEST(SplineSegmenterTest, PointsAreEvenInParameterAndEndExactlyAtTheCurvesEnd) {
    Spline spline = Make({{0, 0, 0}, {0.2f, 2, 1}, {2.5f, -1, 3}, {3.3f, 0.7f, -2}});
    Points points = SplineSegmenter::GetCurvePoints(spline, 0, 0.3f);
    int n = SplineSegmenter::GetCurveSegments(spline, 0, 0.3f);
    ASSERT_EQ(points.size(), static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        Vector3 expected = spline.GetCurvePoint(0, static_cast<float>(i) / static_cast<float>(n));
        EXPECT_TRUE(SameBits(points[static_cast<size_t>(i)], expected)) << i;
    }
    // The last control point has z = -2, yet the curve's end must come out at z = 0, with x and y
    // unrounded.
    EXPECT_TRUE(SameBits(points.back(), Vector3(3.3f, 0.7f, 0)));
    for (const Vector3& p : points)
        EXPECT_EQ(p.z, 0.0f);
}

TEST(SplineSegmenterTest, NeighbouringCurvesShareTheirJunctionPoint) {
    Spline spline = Make({{0, 0, 0},
                          {1.1f, 0.3f, 0},
                          {1.9f, 1.7f, 0},
                          {3.1f, 1.3f, 0},
                          {4.2f, 0.9f, 0},
                          {5.3f, -0.4f, 0},
                          {6.7f, 0.1f, 0}});
    Points first = SplineSegmenter::GetCurvePoints(spline, 0, 0.25f);
    Points second = SplineSegmenter::GetCurvePoints(spline, 1, 0.25f);
    // Both curves must produce the very same floats here, or the meshes of neighbouring chunks
    // could show a seam.
    EXPECT_TRUE(SameBits(first.back(), second.front()));
    EXPECT_TRUE(SameBits(first.back(), Vector3(3.1f, 1.3f, 0)));
}

// A curve shorter than the spacing, or a spacing that cannot divide it, still yields the
// curve's start and end, so its chunk meets both neighbours.
TEST(SplineSegmenterTest, DegenerateSpacingGivesTheCurvesEnds) {
    // This curve is between about 1.58 and 1.71 long, so spacings of 2 and 5 both exceed it.
    Spline spline = Make({{1, 2, 0}, {1.5f, 2, 0}, {2, 2, 0}, {2.5f, 2.5f, 0}});
    const float spacings[] = {5.0f, 2.0f, 0.0f, -0.0f, -1.0f, std::nanf(""), INFINITY, -INFINITY};
    for (float spacing : spacings) {
        SCOPED_TRACE(spacing);
        EXPECT_EQ(SplineSegmenter::GetCurveSegments(spline, 0, spacing), 1);
        Points points = SplineSegmenter::GetCurvePoints(spline, 0, spacing);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0], Vector3(1, 2, 0));
        EXPECT_EQ(points[1], Vector3(2.5f, 2.5f, 0));
    }
}

TEST(SplineSegmenterTest, ZeroLengthCurveGivesItsPointTwice) {
    Spline spline = Make({{4, 1, 0}, {4, 1, 0}, {4, 1, 0}, {4, 1, 0}});
    // With no length, 0 / 0.25 gives no segments and 0 / 0 is not a number; both must end up as
    // one segment.
    for (float spacing : {0.25f, 0.0f}) {
        Points points = SplineSegmenter::GetCurvePoints(spline, 0, spacing);
        ASSERT_EQ(points.size(), 2u) << spacing;
        EXPECT_EQ(points[0], Vector3(4, 1, 0));
        EXPECT_EQ(points[1], Vector3(4, 1, 0));
    }
}

TEST(SplineSegmenterTest, TinySpacingIsCapped) {
    Spline spline = Make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    // 3 / 1e-30 is far beyond the range of int, so the limit has to take effect before the
    // quotient becomes an integer.
    EXPECT_EQ(SplineSegmenter::GetCurveSegments(spline, 0, 1e-30f),
              SplineSegmenter::kMaxCurveSegments);
}

}  // namespace
}  // namespace gpr

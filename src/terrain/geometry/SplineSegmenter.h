// Samples one curve of a spline into ground points spaced about segmentsLength apart.
#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "terrain/geometry/Spline.h"

namespace gpr {

class SplineSegmenter {
  public:
    // Upper bound on the segments of one curve, so a tiny segmentsLength cannot exhaust memory.
    static constexpr int kMaxCurveSegments = 1 << 20;

    // Estimated length of the curve: the ten-chord polyline through t = 0, 0.1, ..., 1.
    static float GetCurveLength(const Spline& spline, int curveIndex);
    // Number of segments GetCurvePoints makes: truncate(length / segmentsLength), at least 1
    // (also for a segmentsLength that is 0, negative or NaN) and at most kMaxCurveSegments.
    static int GetCurveSegments(const Spline& spline, int curveIndex, float segmentsLength);
    // The curve at t = i / n for i = 0 .. n - 1, then its exact end: n + 1 points, z = 0. The
    // first and last points are the curve's ends, so neighbouring curves share their junction.
    static std::vector<Vector3> GetCurvePoints(const Spline& spline, int curveIndex,
                                               float segmentsLength);
};

}  // namespace gpr

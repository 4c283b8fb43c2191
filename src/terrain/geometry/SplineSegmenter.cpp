/*
 * Turns one curve into points by repeated sampling with Spline::GetCurvePoint. GetCurvePoints asks
 * GetCurveSegments for a count, which divides the estimate from GetCurveLength by the wanted
 * spacing and clamps the result. Nothing is kept between calls, so points taken after an edit to
 * the spline reflect the edit.
 */
#include "terrain/geometry/SplineSegmenter.h"

namespace gpr {

namespace {

int SegmentCount(float curveLength, float segmentsLength) {
    float n = curveLength / segmentsLength;
    // Written so that NaN (from a NaN or zero segmentsLength over a zero length) gives 1: a
    // curve always yields its start and its end.
    if (!(n >= 1.0f) || !(segmentsLength > 0.0f))
        return 1;
    // The cap comes before the cast because converting a float too large for int, or infinity, is
    // undefined.
    if (n >= static_cast<float>(SplineSegmenter::kMaxCurveSegments))
        return SplineSegmenter::kMaxCurveSegments;
    // Length 2.6 with segmentsLength 0.25 gives 10.4, so 10 segments of about 0.26 each.
    return static_cast<int>(n);
}

}  // namespace

float SplineSegmenter::GetCurveLength(const Spline& spline, int curveIndex) {
    Vector3 prev = spline.GetCurvePoint(curveIndex, 0.0f);
    float length = 0.0f;
    for (int i = 0; i <= 10; ++i) {
        Vector3 q = spline.GetCurvePoint(curveIndex, static_cast<float>(i) / 10.0f);
        length += Vector3::Distance(prev, q);
        prev = q;
    }
    return length;
}

int SplineSegmenter::GetCurveSegments(const Spline& spline, int curveIndex, float segmentsLength) {
    return SegmentCount(GetCurveLength(spline, curveIndex), segmentsLength);
}

std::vector<Vector3> SplineSegmenter::GetCurvePoints(const Spline& spline, int curveIndex,
                                                     float segmentsLength) {
    int n = GetCurveSegments(spline, curveIndex, segmentsLength);
    std::vector<Vector3> points;
    points.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        points.push_back(
            spline.GetCurvePoint(curveIndex, static_cast<float>(i) / static_cast<float>(n)));
    points.push_back(spline.GetCurvePoint(curveIndex, 1.0f));
    return points;
}

}  // namespace gpr

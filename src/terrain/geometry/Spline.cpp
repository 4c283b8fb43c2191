/*
 * Edits and queries a chain of cubic curves held in two shared lists that must stay in step: n
 * curves need 3n + 1 points and n + 1 modes. Integer arithmetic turns a point index into its
 * curve, junction or handles. Moving a point or changing a mode ends in EnforceMode, which may
 * move the handle across the junction. Inserting or deleting a curve resizes both lists and shifts
 * later points in x, without enforcing modes.
 */
#include "terrain/geometry/Spline.h"

#include <cassert>

#include "terrain/geometry/Bezier.h"

namespace gpr {

Spline::Spline(std::shared_ptr<std::vector<Vector3>> controlPoints_,
               std::shared_ptr<std::vector<ControlPointMode>> controlPointModes_)
    : controlPoints(std::move(controlPoints_)), controlPointModes(std::move(controlPointModes_)) {
    // Each list is replaced on its own. A caller who passed an empty list keeps that old one and
    // does not see later edits through it.
    if (!controlPoints || controlPoints->empty())
        controlPoints = std::make_shared<std::vector<Vector3>>(1, Vector3::zero());
    if (!controlPointModes || controlPointModes->empty())
        controlPointModes =
            std::make_shared<std::vector<ControlPointMode>>(1, ControlPointMode::Free);
}

Vector3& Spline::Point(int i) {
    assert(i >= 0 && i < PointCount());
    return (*controlPoints)[static_cast<size_t>(i)];
}

const Vector3& Spline::Point(int i) const {
    assert(i >= 0 && i < PointCount());
    return (*controlPoints)[static_cast<size_t>(i)];
}

int Spline::GetCurveCount() const {
    return (PointCount() - 1) / 3;
}

int Spline::GetCurveIndex(int controlPointIndex) const {
    int curve = controlPointIndex / 3;
    // With 7 points, index 6 divides to 2 but ends curve 1, hence the step back. A lone point
    // gives -1.
    return controlPointIndex == PointCount() - 1 ? curve - 1 : curve;
}

Vector3 Spline::GetControlPoint(int controlPointIndex) const {
    return Point(controlPointIndex);
}

ControlPointMode Spline::GetControlPointMode(int controlPointIndex) const {
    // Groups a junction with its two handles: points 2, 3 and 4 all map to mode 1.
    int k = (controlPointIndex + 1) / 3;
    assert(k >= 0 && k < ModeCount());
    return (*controlPointModes)[static_cast<size_t>(k)];
}

int Spline::GetMiddleControlPointIndex(int controlPointIndex) const {
    return (controlPointIndex + 1) / 3 * 3;
}

int Spline::GetFixedControlPointIndex(int controlPointIndex) const {
    int m = GetMiddleControlPointIndex(controlPointIndex);
    // For point 4 the junction is 3, so 4 is fixed and 2 enforced. Point 2 and the junction itself
    // both give 2 as fixed and 4 as enforced.
    return m < controlPointIndex ? m + 1 : m - 1;
}

int Spline::GetEnforcedControlPointIndex(int controlPointIndex) const {
    int m = GetMiddleControlPointIndex(controlPointIndex);
    return m < controlPointIndex ? m - 1 : m + 1;
}

Vector3 Spline::GetLeftControlPoint(int controlPointIndex) const {
    int i = controlPointIndex;
    if (i - 1 < 0)
        return Vector3::zero();
    const Vector3& p = Point(i);
    const Vector3& left = Point(i - 1);
    Vector2 direction((left - p).normalized());
    Vector2 offset = direction * Vector3::Distance(left, p);
    return Vector3(offset.x, offset.y, 0.0f);
}

Vector3 Spline::GetRightControlPoint(int controlPointIndex) const {
    int i = controlPointIndex;
    if (i + 1 > PointCount() - 1)
        return Vector3::zero();
    const Vector3& p = Point(i);
    const Vector3& right = Point(i + 1);
    Vector2 direction((right - p).normalized());
    Vector2 offset = direction * Vector2::Distance(Vector2(right), Vector2(p));
    return Vector3(offset.x, offset.y, 0.0f);
}

std::array<Vector3, 4> Spline::GetCurveControlPoints(int curveIndex) const {
    int s = 3 * curveIndex;
    return {Point(s), Point(s + 1), Point(s + 2), Point(s + 3)};
}

Vector3 Spline::GetCurvePoint(int curveIndex, float t) const {
    int s = 3 * curveIndex;
    Vector3 p = Bezier::GetPoint(Point(s), Point(s + 1), Point(s + 2), Point(s + 3), t);
    return Vector3(p.x, p.y, 0.0f);
}

Vector3 Spline::GetPoint(float) const {
    return Vector3::zero();
}

void Spline::SetControlPoint(int controlPointIndex, const Vector3& point) {
    int i = controlPointIndex;
    if (i % 3 == 0) {
        // Taken before the point is overwritten, so both handles keep their offsets from the
        // junction.
        Vector3 delta = point - Point(i);
        if (i > 0)
            Point(i - 1) += delta;
        if (i + 1 < PointCount())
            Point(i + 1) += delta;
    }
    Point(i) = point;
    EnforceMode(i);
}

void Spline::SetControlPointMode(int controlPointIndex, ControlPointMode mode) {
    int k = (controlPointIndex + 1) / 3;
    assert(k >= 0 && k < ModeCount());
    (*controlPointModes)[static_cast<size_t>(k)] = mode;
    // The index passed decides which handle moves: point 4 keeps handle 4 and moves 2, while
    // points 2 and 3 do the reverse.
    EnforceMode(controlPointIndex);
}

void Spline::EnforceMode(int controlPointIndex) {
    int k = (controlPointIndex + 1) / 3;
    assert(k >= 0 && k < ModeCount());
    ControlPointMode mode = (*controlPointModes)[static_cast<size_t>(k)];
    // The end junctions have a handle on one side only.
    if (k == 0 || mode == ControlPointMode::Free || k == ModeCount() - 1)
        return;
    int m = 3 * k;
    int f = GetFixedControlPointIndex(controlPointIndex);
    int e = GetEnforcedControlPointIndex(controlPointIndex);
    // Example with junction (3, 0, 0), fixed handle (3, 2, 0) and enforced handle (8, 0, 0): the
    // tangent is (0, -2, 0). Mirrored puts the enforced handle at (3, -2, 0); Aligned keeps its
    // length of 5 and puts it at (3, -5, 0).
    Vector3 tangent = Point(m) - Point(f);
    if (mode == ControlPointMode::Aligned)
        tangent = tangent.normalized() * Vector3::Distance(Point(m), Point(e));
    Point(e) = Point(m) + tangent;
}

// The new points must not be a view into this spline's own list, because the insertion can
// reallocate it and they are read again afterwards.
void Spline::InsertCurve(int curveIndex, std::span<const Vector3> newControlPoints) {
    assert(!newControlPoints.empty());
    int s = 3 * curveIndex;
    assert(s >= 0 && s < PointCount());
    auto& points = *controlPoints;
    points.insert(points.begin() + s + 1, newControlPoints.begin(), newControlPoints.end());
    float dx = newControlPoints.back().x - Point(s).x;
    // Starts past three inserted points. Inserting x = 1, 2, 3 after a junction at 0 moves an old
    // junction from 10 to 13; y and z stay.
    for (int i = s + 4; i < PointCount(); ++i)
        Point(i).x += dx;

    auto& modes = *controlPointModes;
    // Both ends of the new curve become Free: inserting at 1 turns {Aligned, Mirrored, Aligned}
    // into {Aligned, Free, Free, Aligned}.
    if (curveIndex <= GetCurveCount() - 1) {
        assert(curveIndex < ModeCount());
        modes[static_cast<size_t>(curveIndex)] = ControlPointMode::Free;
    }
    assert(curveIndex <= ModeCount());
    modes.insert(modes.begin() + curveIndex, ControlPointMode::Free);
}

void Spline::DeleteCurve(int curveIndex) {
    int s = 3 * curveIndex;
    // Both ends are read before the erase, which changes what these indices refer to.
    float a = Point(s + 3).x;
    float b = Point(s).x;
    auto& points = *controlPoints;
    points.erase(points.begin() + s + 1, points.begin() + s + 4);
    // A single remaining point carries no curve, so the list is emptied; InsertCurve then has no
    // junction to start from until a new Spline supplies one.
    if (points.size() == 1)
        points.clear();
    float extent = a - b;
    for (int i = s + 1; i < PointCount(); ++i)
        Point(i).x -= extent;

    auto& modes = *controlPointModes;
    assert(curveIndex >= 0 && curveIndex < ModeCount());
    modes.erase(modes.begin() + curveIndex);
    assert(curveIndex < ModeCount());
    // The surviving junction now joins handles from two different curves, so it is freed: deleting
    // curve 0 turns {Aligned, Mirrored, Aligned} into {Free, Aligned}.
    modes[static_cast<size_t>(curveIndex)] = ControlPointMode::Free;
    if (modes.size() == 1)
        modes.clear();
}

// The result has the two handles and end point InsertCurve expects, and being a copy it does not
// alias the point list.
std::array<Vector3, 3> Spline::StandarCurve(int curveIndex) const {
    Vector3 base = PointCount() == 0 ? Vector3::zero() : Point(3 * curveIndex);
    return {base + Vector3(1.0f, 0.0f, 0.0f), base + Vector3(2.0f, 0.0f, 0.0f),
            base + Vector3(3.0f, 0.0f, 0.0f)};
}

}  // namespace gpr

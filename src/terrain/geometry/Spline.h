// A chain of cubic Bezier curves: junctions at control points 3k, handles between, one
// continuity mode per junction. Curve c uses points 3c .. 3c+3; the mode of point i is entry
// (i + 1) / 3. Indices are not validated: an index outside the lists is a caller error.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/Vector3.h"
#include "terrain/geometry/ControlPointMode.h"

namespace gpr {

class Spline {
  public:
    // Shared, not copied: editing the spline edits these lists.
    std::shared_ptr<std::vector<Vector3>> controlPoints;
    std::shared_ptr<std::vector<ControlPointMode>> controlPointModes;

    // Keeps both lists; an absent or empty list is replaced by a new one holding the point
    // (0, 0, 0), or the mode Free (a one-point spline with no curves).
    Spline(std::shared_ptr<std::vector<Vector3>> controlPoints_,
           std::shared_ptr<std::vector<ControlPointMode>> controlPointModes_);

    // (point count - 1) / 3; 0 for zero or one point.
    int GetCurveCount() const;
    // The curve a point belongs to: a junction to the curve it starts, the last point to the
    // last curve.
    int GetCurveIndex(int controlPointIndex) const;
    Vector3 GetControlPoint(int controlPointIndex) const;
    ControlPointMode GetControlPointMode(int controlPointIndex) const;
    // The junction of the point's group, ((i + 1) / 3) * 3.
    int GetMiddleControlPointIndex(int controlPointIndex) const;
    // The handle on the edited side of the junction, kept when the mode is enforced.
    int GetFixedControlPointIndex(int controlPointIndex) const;
    // The handle on the other side, moved when the mode is enforced.
    int GetEnforcedControlPointIndex(int controlPointIndex) const;
    // Offset to the previous point, flattened to z = 0; zero for the first point.
    Vector3 GetLeftControlPoint(int controlPointIndex) const;
    // Offset to the next point, flattened to z = 0; zero for the last point.
    Vector3 GetRightControlPoint(int controlPointIndex) const;
    // Copy of the curve's four control points.
    std::array<Vector3, 4> GetCurveControlPoints(int curveIndex) const;
    // Point of the curve at t (clamped to [0, 1]), with z = 0.
    Vector3 GetCurvePoint(int curveIndex, float t) const;
    // No single-parameter evaluation of the whole spline is defined: always the zero vector.
    Vector3 GetPoint(float t) const;

    // Moves a point; moving a junction carries both its handles along. Then enforces the mode.
    void SetControlPoint(int controlPointIndex, const Vector3& point);
    // Sets the mode of the point's junction, then enforces it.
    void SetControlPointMode(int controlPointIndex, ControlPointMode mode);
    // Moves the enforced handle of the point's junction to satisfy its mode; the two end
    // junctions and Free junctions are left as they are.
    void EnforceMode(int controlPointIndex);
    // Inserts newControlPoints (normally two handles and an end point) after point
    // 3 * curveIndex and shifts the rest of the chain right by the inserted curve's x extent.
    void InsertCurve(int curveIndex, std::span<const Vector3> newControlPoints);
    // Removes the curve's handles and end point and shifts the rest of the chain left by its
    // x extent; deleting the only curve empties both lists.
    void DeleteCurve(int curveIndex);
    // Default new curve at the junction 3 * curveIndex (the origin when there are no points):
    // base + (1, 0, 0), base + (2, 0, 0), base + (3, 0, 0).
    std::array<Vector3, 3> StandarCurve(int curveIndex) const;

  private:
    Vector3& Point(int i);
    const Vector3& Point(int i) const;
    int PointCount() const { return static_cast<int>(controlPoints->size()); }
    int ModeCount() const { return static_cast<int>(controlPointModes->size()); }
};

}  // namespace gpr

// The authored spline of an editable terrain (a data asset shared by reference).
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/DataAsset.h"
#include "platform/math/Vector3.h"
#include "terrain/geometry/ControlPointMode.h"

namespace gpr {

struct SplineData : DataAsset {
    // Control points in generator-local space, 3n + 1 for n curves; absent (null) until the
    // authoring environment supplies a list. Shared: a spline built from it edits this list.
    std::shared_ptr<std::vector<Vector3>> controlPoints;
    // One mode per junction, n + 1 for n curves; absent (null) like controlPoints.
    std::shared_ptr<std::vector<ControlPointMode>> controlPointModes;
};

}  // namespace gpr

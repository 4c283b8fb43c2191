/*
 * Keeps a hinge's settings in the component's fields and mirrors them into the Box2D joint while
 * one exists. The limit setters change that joint in place, whereas Configure ends in
 * SettingsChanged, which reports the joint to the world for a rebuild. Angles are degrees here and
 * radians in Box2D.
 */
#include "platform/physics2d/HingeJoint2D.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/math/Math.h"
#include "platform/physics2d/box2d/World2D.h"

namespace gpr {

namespace {

b2RevoluteJoint* Live(const detail::JointRec2D* rec) {
    return rec != nullptr && rec->b2joint != nullptr ? static_cast<b2RevoluteJoint*>(rec->b2joint)
                                                     : nullptr;
}

}  // namespace

void HingeJoint2D::Configure(const HingeJoint2DDef& def) {
    SetConnectedBody(def.connectedBody);
    SetAnchor(def.anchor);
    SetConnectedAnchor(def.connectedAnchor);
    SetConnectedAnchorFromPose(def.connectedAnchorFromPose);
    SetEnableCollision(def.enableCollision);
    useLimits_ = def.useLimits;
    limits_ = def.limits;
    SettingsChanged();
}

void HingeJoint2D::SetUseLimits(bool value) {
    useLimits_ = value;
    if (b2RevoluteJoint* j = Live(rec_))
        j->EnableLimit(value);
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits) {
    assert(std::isfinite(limits.min) && std::isfinite(limits.max) && "limits must be finite");
    limits_ = limits;
    if (b2RevoluteJoint* j = Live(rec_)) {
        // Box2D requires lower <= upper, so swapped bounds are sorted here while limits() keeps
        // them as given: {20, -20} becomes about -0.349 and 0.349 radians.
        j->SetLimits(std::min(limits.min, limits.max) * Math::DegToRad,
                     std::max(limits.min, limits.max) * Math::DegToRad);
    }
}

float HingeJoint2D::jointAngle() const {
    b2RevoluteJoint* j = Live(rec_);
    return j != nullptr ? j->GetJointAngle() * Math::RadToDeg : 0.0f;
}

}  // namespace gpr

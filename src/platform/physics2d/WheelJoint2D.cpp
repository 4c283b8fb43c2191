/*
 * Keeps motor and suspension settings for a wheel joint and passes them to the Box2D joint while
 * one exists. Motor changes act on it at once, a new suspension axis asks for a rebuild, and the
 * readings return 0 without a live joint.
 */
#include "platform/physics2d/WheelJoint2D.h"

#include <cassert>
#include <cmath>

#include "platform/math/Math.h"
#include "platform/physics2d/box2d/World2D.h"

namespace gpr {

namespace {

b2WheelJoint* Live(const detail::JointRec2D* rec) {
    return rec != nullptr && rec->b2joint != nullptr ? static_cast<b2WheelJoint*>(rec->b2joint)
                                                     : nullptr;
}

}  // namespace

void WheelJoint2D::Configure(const WheelJoint2DDef& def) {
    SetConnectedBody(def.connectedBody);
    SetAnchor(def.anchor);
    SetConnectedAnchor(def.connectedAnchor);
    SetConnectedAnchorFromPose(def.connectedAnchorFromPose);
    SetEnableCollision(def.enableCollision);
    // Assigned directly because SetMotor would force useMotor_ to true and override the
    // definition's choice. The final SettingsChanged covers these fields.
    motor_ = def.motor;
    useMotor_ = def.useMotor;
    suspension_ = def.suspension;
    SettingsChanged();
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor) {
    assert(std::isfinite(motor.motorSpeed) && std::isfinite(motor.maxMotorTorque) &&
           "motor values must be finite");
    motor_ = motor;
    // Giving motor values also starts the motor, even after SetUseMotor(false); to store values
    // with the motor off, call that again afterwards.
    useMotor_ = true;
    if (b2WheelJoint* j = Live(rec_)) {
        j->SetMotorSpeed(motor.motorSpeed * Math::DegToRad);
        j->SetMaxMotorTorque(motor.maxMotorTorque);
        j->EnableMotor(true);
    }
}

void WheelJoint2D::SetUseMotor(bool value) {
    useMotor_ = value;
    if (b2WheelJoint* j = Live(rec_))
        j->EnableMotor(value);
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension) {
    assert(std::isfinite(suspension.dampingRatio) && std::isfinite(suspension.frequency) &&
           std::isfinite(suspension.angle) && "suspension values must be finite");
    // Compared before suspension_ is overwritten, since the old angle is gone after that.
    bool axisChanged = suspension.angle != suspension_.angle;
    suspension_ = suspension;
    // The spring follows at the next step; a new axis needs a new joint.
    if (axisChanged)
        SettingsChanged();
}

float WheelJoint2D::jointSpeed() const {
    b2WheelJoint* j = Live(rec_);
    return j != nullptr ? j->GetJointAngularSpeed() * Math::RadToDeg : 0.0f;
}

float WheelJoint2D::jointTranslation() const {
    b2WheelJoint* j = Live(rec_);
    return j != nullptr ? j->GetJointTranslation() : 0.0f;
}

}  // namespace gpr

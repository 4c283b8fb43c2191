// A wheel on a suspension: the connected body (the wheel) spins freely about the anchor and
// slides along the suspension axis against a spring; an optional motor drives the spin.
#pragma once

#include "platform/physics2d/Joint2D.h"

namespace gpr {

struct JointMotor2D {
    // Target spin of the connected body relative to this body, degrees per second,
    // counter-clockwise positive (a negative speed rolls a wheel on the ground towards +x).
    float motorSpeed = 0.0f;
    // Largest torque the motor may apply to reach its speed, mass × world units² per second².
    float maxMotorTorque = 10000.0f;
};

struct JointSuspension2D {
    // 0 no damping, 1 critical damping.
    float dampingRatio = 0.7f;
    // Spring oscillation frequency in hertz; 0 or less locks the suspension rigid.
    float frequency = 2.0f;
    // Direction the wheel slides along, degrees in this body's local frame (90: its up axis).
    float angle = 90.0f;
};

// Settings of a wheel joint with their defaults; apply with WheelJoint2D::Configure.
struct WheelJoint2DDef {
    Rigidbody2D* connectedBody = nullptr;
    Vector2 anchor;           // in this object's local space
    Vector2 connectedAnchor;  // in the wheel's local space, used when autoConfigure is false
    bool connectedAnchorFromPose = true;
    bool enableCollision = false;
    bool useMotor = false;
    JointMotor2D motor;
    JointSuspension2D suspension;
};

class WheelJoint2D final : public Joint2D {
  public:
    void Configure(const WheelJoint2DDef& def);

    const JointMotor2D& motor() const { return motor_; }
    // Writing a motor switches it on.
    void SetMotor(const JointMotor2D& motor);
    bool useMotor() const { return useMotor_; }
    void SetUseMotor(bool value);
    const JointSuspension2D& suspension() const { return suspension_; }
    void SetSuspension(const JointSuspension2D& suspension);

    // Current spin of the wheel relative to the body, degrees per second (0 while unconnected).
    float jointSpeed() const;
    // Current slide of the wheel along the suspension axis from the anchor, world units.
    float jointTranslation() const;

  private:
    friend class detail::World2D;
    JointMotor2D motor_;
    JointSuspension2D suspension_;
    bool useMotor_ = false;
};

}  // namespace gpr

// A pin: the two bodies turn freely about a shared point, optionally within angle limits.
#pragma once

#include "platform/physics2d/Joint2D.h"

namespace gpr {

struct JointAngleLimits2D {
    // Bounds of the connected body's angle relative to this body, degrees, measured from the
    // relative angle at the moment the joint was created.
    float min = 0.0f;
    float max = 0.0f;
};

// Settings of a hinge joint with their defaults; apply with HingeJoint2D::Configure.
struct HingeJoint2DDef {
    Rigidbody2D* connectedBody = nullptr;
    Vector2 anchor;           // in this object's local space
    Vector2 connectedAnchor;  // in the connected object's local space, when not auto-configured
    bool connectedAnchorFromPose = true;
    bool enableCollision = false;
    bool useLimits = false;
    JointAngleLimits2D limits;
};

class HingeJoint2D final : public Joint2D {
  public:
    void Configure(const HingeJoint2DDef& def);

    bool useLimits() const { return useLimits_; }
    void SetUseLimits(bool value);
    const JointAngleLimits2D& limits() const { return limits_; }
    void SetLimits(const JointAngleLimits2D& limits);

    // Connected body's angle relative to this body since creation, degrees (0 while unconnected).
    float jointAngle() const;

  private:
    friend class detail::World2D;
    bool useLimits_ = false;
    JointAngleLimits2D limits_;
};

}  // namespace gpr

// Base of the 2D joints. A joint sits on an object with a Rigidbody2D and ties that body to
// connectedBody (or to a fixed point in the world when there is none). It exists in the world
// while it is enabled and both bodies are simulated; disabling it releases the two bodies.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace gpr {

namespace detail {
struct JointRec2D;
class World2D;
}  // namespace detail

class Joint2D : public Component {
  public:
    // The body on this object; the joint waits while there is none.
    Rigidbody2D* attachedRigidbody() const;

    Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // Joint point in this object's local space.
    const Vector2& anchor() const { return anchor_; }
    void SetAnchor(const Vector2& localPoint);
    // Joint point in the connected object's local space (world space without a connected body).
    const Vector2& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vector2& point);
    // When true (the default) connectedAnchor is computed, each time the joint is created, as
    // the point that coincides with anchor at that moment.
    bool connectedAnchorFromPose() const { return anchorFromPose_; }
    void SetConnectedAnchorFromPose(bool value);
    // Whether the two joined bodies collide with each other (off by default).
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);

    // True while the joint acts in the world.
    bool connected() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The joint is rebuilt from its settings at the next physics step.
    void SettingsChanged();
    detail::JointRec2D* rec_ = nullptr;

  private:
    friend class detail::World2D;
    Ref<Rigidbody2D> connectedBody_;
    bool connectedSet_ = false;  // a connected body was given (it may since have died)
    Vector2 anchor_;
    Vector2 connectedAnchor_;
    bool anchorFromPose_ = true;
    bool enableCollision_ = false;
};

}  // namespace gpr

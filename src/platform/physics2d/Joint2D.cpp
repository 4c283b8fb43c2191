/*
 * Stores the settings common to the joints and tells the physics world when they change. OnEnable
 * obtains a record from the current world and OnDisable gives it back; between the two, each
 * setter writes its field and then calls SettingsChanged. Without a record, setters only store.
 */
#include "platform/physics2d/Joint2D.h"

#include <cassert>
#include <cmath>

#include "platform/physics2d/box2d/World2D.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

Rigidbody2D* Joint2D::attachedRigidbody() const {
    return sceneObject().GetComponent<Rigidbody2D>();
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody_ = body;
    connectedSet_ = body != nullptr;
    SettingsChanged();
}

void Joint2D::SetAnchor(const Vector2& localPoint) {
    assert(std::isfinite(localPoint.x) && std::isfinite(localPoint.y) && "anchor must be finite");
    anchor_ = localPoint;
    SettingsChanged();
}

void Joint2D::SetConnectedAnchor(const Vector2& point) {
    assert(std::isfinite(point.x) && std::isfinite(point.y) && "anchor must be finite");
    connectedAnchor_ = point;
    SettingsChanged();
}

void Joint2D::SetConnectedAnchorFromPose(bool value) {
    anchorFromPose_ = value;
    SettingsChanged();
}

void Joint2D::SetEnableCollision(bool value) {
    enableCollision_ = value;
    SettingsChanged();
}

bool Joint2D::connected() const {
    if (rec_ == nullptr)
        return false;
    // Changes may still be waiting in the world, so they are applied before b2joint is read.
    rec_->world->Flush();
    return rec_ != nullptr && rec_->b2joint != nullptr;
}

void Joint2D::SettingsChanged() {
    if (rec_ != nullptr)
        rec_->world->JointChanged(*rec_);
}

void Joint2D::OnEnable() {
    rec_ = detail::World2D::Current().AddJoint(*this);
}

void Joint2D::OnDisable() {
    if (rec_ == nullptr)
        return;
    detail::JointRec2D* j = rec_;
    // Cleared before the call, so this joint no longer exposes the record while the world removes
    // it.
    rec_ = nullptr;
    j->world->RemoveJoint(j);
}

}  // namespace gpr

/*
 * Keeps a collider's settings and passes changes on to the physics world. The shape pointer is set
 * by OnEnable and cleared by OnDisable, and it doubles as the sign of being in the world. Setters
 * work in either state: outside the world they just store the value.
 */
#include "platform/physics2d/Collider2D.h"

#include <cassert>
#include <cmath>

#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/box2d/World2D.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

void Collider2D::SetIsTrigger(bool value) {
    // Setting the same value again returns early and spares the world a shape update.
    if (isTrigger_ == value)
        return;
    isTrigger_ = value;
    ShapeChanged();
}

void Collider2D::SetMeetsOnlyZones(bool value) {
    if (meetsOnlyZones_ == value)
        return;
    meetsOnlyZones_ = value;
    ShapeChanged();
}

void Collider2D::SetOffset(const Vector2& offset) {
    assert(std::isfinite(offset.x) && std::isfinite(offset.y) && "offset must be finite");
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    material_ = std::move(material);
    ShapeChanged();
}

void Collider2D::SetDensity(float density) {
    assert(std::isfinite(density) && density >= 0.0f && "density must be finite, not negative");
    density_ = density;
    ShapeChanged();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (shape_ == nullptr)
        return nullptr;
    Rigidbody2D* rb = sceneObject().GetComponentInParent<Rigidbody2D>();
    // A body that isn't simulated counts as none; the search doesn't go on to one further up.
    return rb != nullptr && rb->simulated() ? rb : nullptr;
}

void Collider2D::ShapeChanged() {
    if (shape_ != nullptr)
        shape_->world->ShapeChanged(*shape_);
}

void Collider2D::OnEnable() {
    shape_ = detail::World2D::Current().AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (shape_ == nullptr)
        return;
    // Clears the member before the world removes the shape, so calls back into this collider
    // meanwhile already see it as out of the world.
    detail::Shape2D* s = shape_;
    shape_ = nullptr;
    s->world->RemoveCollider(s);
}

}  // namespace gpr

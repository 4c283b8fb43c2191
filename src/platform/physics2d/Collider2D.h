// Base of the 2D colliders. A collider moves with the nearest Rigidbody2D on its object or an
// ancestor (looked up when the collider or a body joins or leaves the world); without one it is
// static ground at its object's pose. A static trigger is a zone: the world finds its overlaps
// with the colliders of moving bodies itself, from a list of zones sorted along x, and gives
// the events Box2D's sensors would. Shapes are given in the object's local space (its scale
// applies) and shifted by offset; their pose relative to the body is taken when they are built.
#pragma once

#include <memory>

#include "platform/math/Vector3.h"
#include "platform/physics2d/PhysicsMaterial2D.h"
#include "platform/scene/Component.h"

namespace gpr {

class Rigidbody2D;

namespace detail {
struct Shape2D;
class World2D;
class ShapeSink2D;
}  // namespace detail

class Collider2D : public Component {
  public:
    // A trigger detects overlaps (OnOverlapBegin2D/End2D) but does not push or carry mass.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value);
    // A trigger on a moving body that meets zones (static triggers) only: the world tests it
    // against them itself and leaves it out of Box2D, where it would be compared with every
    // collider it passes. Off by default: a trigger meets every collider.
    bool meetsOnlyZones() const { return meetsOnlyZones_; }
    void SetMeetsOnlyZones(bool value);
    // Shift of the shape in the object's local space, world units before scaling.
    const Vector2& offset() const { return offset_; }
    void SetOffset(const Vector2& offset);
    // Friction and bounce; none: friction 0.4, bounciness 0.
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    // Relative weight of this collider in its body's mass distribution (mass per area).
    float density() const { return density_; }
    void SetDensity(float density);

    // The simulated body this collider moves with, or null (static ground, or out of the world).
    Rigidbody2D* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Subclasses call this when their geometry changes.
    void ShapeChanged();

  private:
    friend class detail::World2D;
    // Emits the shapes in the object's local space (offset applied).
    virtual void BuildShapes(detail::ShapeSink2D& sink) const = 0;

    bool isTrigger_ = false;
    bool meetsOnlyZones_ = false;
    Vector2 offset_;
    std::shared_ptr<PhysicsMaterial2D> material_;
    float density_ = 1.0f;
    detail::Shape2D* shape_ = nullptr;
};

}  // namespace gpr

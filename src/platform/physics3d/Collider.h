// Base of the 3D colliders. The 3D layer has no dynamics: colliders answer ray casts, and
// trigger colliders send OnOverlapBegin3D when another collider starts to overlap them, provided
// one of the two moves with a simulated Rigidbody2D (on its object or an ancestor).
// Overlaps are tested on spheres and world-aligned boxes around the shapes.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/math/Vector3.h"
#include "platform/physics3d/PhysicsMaterial3D.h"
#include "platform/scene/Component.h"

namespace gpr {

struct RaycastHit;

namespace detail {
struct Aabb3;
struct Ray3;
class World3D;
}  // namespace detail

class Collider : public Component {
  public:
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool value) { isTrigger_ = value; }
    const std::shared_ptr<PhysicsMaterial3D>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial3D> material) {
        material_ = std::move(material);
    }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // True while the collider takes part in the 3D layer.
    bool inWorld() const { return serial_ != 0; }

  private:
    friend class detail::World3D;
    // World-space box around the collider.
    virtual detail::Aabb3 WorldBounds() const = 0;
    // A sphere in world space, for colliders that are one (overlaps are then exact).
    virtual bool WorldSphere(Vector3& /*center*/, float& /*radius*/) const { return false; }
    // Nearest hit of a world ray within maxDistance; fills distance, point and normal.
    virtual bool Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const = 0;

    bool isTrigger_ = false;
    std::shared_ptr<PhysicsMaterial3D> material_;
    uint64_t serial_ = 0;  // non-zero while registered with the 3D layer
};

}  // namespace gpr

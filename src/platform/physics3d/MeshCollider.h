// A collider made of a mesh's triangles (every sub-mesh), in the object's local space.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/physics3d/Collider.h"
#include "platform/render/Mesh.h"

namespace gpr {

class MeshCollider final : public Collider {
  public:
    // Shared with whoever else holds the mesh; edits to it are seen at the next query.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  private:
    detail::Aabb3 WorldBounds() const override;
    bool Raycast(const detail::Ray3& ray, float maxDistance, RaycastHit& hit) const override;
    // The mesh's own box, recomputed when the mesh or its version changes.
    void UpdateLocalBounds() const;

    std::shared_ptr<Mesh> mesh_;
    mutable const Mesh* boundsOf_ = nullptr;
    mutable uint64_t boundsVersion_ = 0;
    mutable Vector3 localMin_;
    mutable Vector3 localMax_;
};

}  // namespace gpr

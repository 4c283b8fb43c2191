// Draws the MeshFilter's mesh of its object: sub-mesh i with sharedMaterials[i]. Sub-meshes
// without a material (or with a null one) are not drawn.
#pragma once

#include <memory>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Ref.h"

namespace gpr {

class Mesh;
class MeshFilter;

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() : Renderer(Kind::Mesh) {}

    // Shared with other renderers: editing one edits them all.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first material, or null.
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }
    // Replaces all materials with one.
    void SetSharedMaterial(std::shared_ptr<Material> m) { sharedMaterials = {std::move(m)}; }
    // The mesh of the MeshFilter on the same object, or null.
    std::shared_ptr<Mesh> mesh() const;

    Bounds bounds() const override;

  private:
    mutable Ref<MeshFilter> filter_;  // the MeshFilter last found on the object
};

// Box around a mesh's vertices in its own space (zero box for an empty mesh).
Bounds MeshBounds(const Mesh& mesh);

}  // namespace gpr

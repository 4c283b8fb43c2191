// A chunk's mesh, one sub-mesh per face, with the faces' materials in the same order.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/render/Mesh.h"

namespace gpr {

struct CombinedMeshes {
    std::shared_ptr<Mesh> mesh;
    std::vector<AssetRef> materials;  // materials[i] belongs to sub-mesh i; empty for none

    CombinedMeshes(std::shared_ptr<Mesh> mesh_, std::vector<AssetRef> materials_)
        : mesh(std::move(mesh_)), materials(std::move(materials_)) {}
};

}  // namespace gpr

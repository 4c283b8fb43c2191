// Merging the face meshes of a chunk into one mesh.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/render/Mesh.h"
#include "terrain/geometry/CombinedMeshes.h"

namespace gpr {

class MeshUtils {
  public:
    // One new mesh in which meshes[i] becomes sub-mesh i, positions, normals and texture
    // coordinates taken as they are; returned with materials (one per mesh, same order).
    static CombinedMeshes CombineMeshes(const std::vector<std::shared_ptr<Mesh>>& meshes,
                                        std::vector<AssetRef> materials);
};

}  // namespace gpr

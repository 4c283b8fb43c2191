/*
 * Wraps each input mesh in an identity-transformed instance, merges them into one new mesh without
 * fusing the sub-meshes, and returns it with the moved material list.
 */
#include "terrain/geometry/MeshUtils.h"

namespace gpr {

CombinedMeshes MeshUtils::CombineMeshes(const std::vector<std::shared_ptr<Mesh>>& meshes,
                                        std::vector<AssetRef> materials) {
    std::vector<Mesh::CombineInstance> combine;
    combine.reserve(meshes.size());
    for (const auto& mesh : meshes)
        combine.push_back({mesh.get(), Matrix4::identity()});
    auto combined = std::make_shared<Mesh>();
    combined->CombineMeshes(combine, false);
    return CombinedMeshes(std::move(combined), std::move(materials));
}

}  // namespace gpr

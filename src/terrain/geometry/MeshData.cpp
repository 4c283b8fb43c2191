/*
 * Turns the gathered lists into a render mesh; the copying overload runs the moving one on a
 * temporary copy, so both build alike.
 */
#include "terrain/geometry/MeshData.h"

namespace gpr {

std::shared_ptr<Mesh> MeshData::CreateMesh() const& {
    return MeshData(*this).CreateMesh();
}

std::shared_ptr<Mesh> MeshData::CreateMesh() && {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->SetUV(std::move(uvs));
    // Comes last because it reads the positions and triangles set above.
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace gpr

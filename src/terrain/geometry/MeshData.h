// Vertices, triangle indices and texture coordinates being gathered for one render mesh.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace gpr {

class MeshData {
  public:
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // vertex indices, three per triangle
    std::vector<Vector2> uvs;    // one per vertex, in the order of vertices

    MeshData() = default;

    // A new mesh with these positions, one triangle list, this first texture-coordinate
    // channel and normals recalculated from the triangles.
    std::shared_ptr<Mesh> CreateMesh() const&;
    // The same, handing the lists over instead of copying them.
    std::shared_ptr<Mesh> CreateMesh() &&;
};

}  // namespace gpr

// CPU-side mesh: vertex positions, one triangle list per sub-mesh, the first texture-coordinate
// channel and normals, optionally vertex colours (multiplied with the material's colour) and a
// second texture-coordinate channel (data some materials read, such as the terrain's slope).
// Renderers upload it when its version changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Matrix4.h"
#include "platform/math/Vector3.h"
#include "platform/render/Color.h"

namespace gpr {

class Mesh {
  public:
    std::string name;

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    // RGBA bytes per vertex (R in the low byte), or empty: every vertex white.
    const std::vector<uint32_t>& colors() const { return colors_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    // Triangles of sub-mesh 0 (the whole mesh when it has a single sub-mesh).
    const std::vector<int>& triangles() const { return GetTriangles(0); }
    const std::vector<int>& GetTriangles(int subMesh) const;
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    void SetVertices(std::vector<Vector3> v);
    void SetUV(std::vector<Vector2> uv);
    void SetUV2(std::vector<Vector2> uv);
    void SetColors(const std::vector<Color>& colors);
    // Replaces all sub-meshes with one triangle list.
    void SetTriangles(std::vector<int> tris) { SetTriangles(std::move(tris), 0); }
    // Sets the triangle list of a sub-mesh, growing the sub-mesh count as needed.
    void SetTriangles(std::vector<int> tris, int subMesh);
    void SetSubMeshCount(int count);
    // Replaces every sub-mesh at once (at least one list; an empty list of lists gives one).
    void SetSubMeshes(std::vector<std::vector<int>> subMeshes);
    void SetNormals(std::vector<Vector3> n);
    // Area-weighted vertex normals from the triangles of every sub-mesh.
    void RecalculateNormals();
    void Clear();

    // One input of CombineMeshes: a mesh and the transform applied to its vertices.
    struct CombineInstance {
        const Mesh* mesh = nullptr;
        Matrix4 transform = Matrix4::identity();
    };
    // Combines the inputs into this mesh. With mergeSubMeshes false, each input becomes one
    // sub-mesh, in input order; with true, all triangles land in a single sub-mesh. Colours and
    // second texture coordinates are kept when every input has them.
    void CombineMeshes(const std::vector<CombineInstance>& inputs, bool mergeSubMeshes = false);

    // Bumped on every change; renderers re-upload when it differs from what they hold.
    uint64_t version() const { return version_; }

  private:
    std::vector<Vector3> vertices_;
    std::vector<Vector2> uv_;
    std::vector<Vector3> normals_;
    std::vector<uint32_t> colors_;
    std::vector<Vector2> uv2_;
    std::vector<std::vector<int>> subMeshes_{std::vector<int>{}};
    uint64_t version_ = 0;
};

}  // namespace gpr

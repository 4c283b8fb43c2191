// Strips of quads swept from a point list: each consecutive pair of points and a displaced
// copy of the pair form one quad with four vertices of its own.
//
// For points P[0 .. N-1], quad k owns vertices 4k .. 4k+3: side "down" gives E[k], E[k+1],
// Q[k], Q[k+1], side "up" gives Q[k], Q[k+1], E[k], E[k+1], any other side four vertices at
// the origin; Q[k] = P[k] + offset and E[k] is the displaced copy. Its triangles are
// (b, b+2, b+1), (b+2, b+3, b+1). Texture coordinates: uvs "x" -> (z, y), "y" -> (x, z),
// "z" -> (x, y), anything else (0, 0). Fewer than two points give an empty mesh.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace gpr {

class MeshGenerator {
  public:
    // The lists of one mesh being built strip by strip, each strip a sub-mesh of its own: the
    // mesh that combining the strips' own meshes gives (sub-meshes kept; normals as each strip
    // computes them, without the combination's second rounding), without building them.
    class StripSet {
      public:
        // Reserves room for `strips` strips of up to `quads` quads each.
        void Reserve(size_t strips, size_t quads);
        void Parallel(std::span<const Vector3> points, float extend, std::string_view side,
                      const Vector3& direction, const Vector3& offset, std::string_view uvs);
        void Flat(std::span<const Vector3> points, float extend, std::string_view side,
                  const Vector3& direction, const Vector3& offset, const Vector3& pivot,
                  std::string_view uvs);
        int stripCount() const { return static_cast<int>(subMeshes_.size()); }
        // The mesh, taking the lists over.
        std::shared_ptr<Mesh> CreateMesh() &&;

      private:
        friend class MeshGenerator;
        std::vector<Vector3> vertices_;
        std::vector<Vector3> normals_;
        std::vector<Vector2> uvs_;
        std::vector<std::vector<int>> subMeshes_;
        size_t quadsHint_ = 0;
    };

    // A band of constant thickness: E[k] = P[k] + direction * extend + offset.
    static std::shared_ptr<Mesh> Parallel(const std::vector<Vector3>& points, float extend,
                                          std::string_view side, const Vector3& direction,
                                          const Vector3& offset, std::string_view uvs);
    // A band whose far edge lies on the plane through pivot perpendicular to (unit) direction:
    // E[k] = P[k] + direction * m[k] + offset, m[k] the signed distance from P[k] to that
    // plane along direction. extend is accepted and ignored.
    static std::shared_ptr<Mesh> Flat(const std::vector<Vector3>& points, float extend,
                                      std::string_view side, const Vector3& direction,
                                      const Vector3& offset, const Vector3& pivot,
                                      std::string_view uvs);
};

}  // namespace gpr

/*
 * Turns a point list into strips of quads, either as one mesh per strip or as sub-meshes gathered
 * in a StripSet. Both routes run the same Sweep: it asks a displacement function for the far edge,
 * orders each quad's four corners by side and passes them to a callback that appends vertices,
 * texture coordinates and indices. They differ in normals: a lone strip has its mesh recalculate
 * them, while a StripSet computes them quad by quad. Strips must be added to a StripSet in the
 * sub-mesh order wanted, before CreateMesh takes its lists.
 */
#include "terrain/geometry/MeshGenerator.h"

#include <algorithm>

#include "terrain/geometry/MathUtils.h"
#include "terrain/geometry/MeshData.h"

namespace gpr {

namespace {

enum class Side { Down, Up, Other };
enum class Mapping { X, Y, Z, Other };

// The match is exact and case-sensitive: "Down" becomes Other, which collapses the strip's quads
// instead of reporting an error.
Side ParseSide(std::string_view side) {
    if (side == "down")
        return Side::Down;
    if (side == "up")
        return Side::Up;
    return Side::Other;
}

Mapping ParseMapping(std::string_view uvs) {
    if (uvs == "x")
        return Mapping::X;
    if (uvs == "y")
        return Mapping::Y;
    if (uvs == "z")
        return Mapping::Z;
    return Mapping::Other;
}

// Uses raw positions, not values scaled to 0..1: vertex (3, 2, 5) under mapping Y gives (3, 5).
Vector2 TextureCoordinate(Mapping mapping, const Vector3& v) {
    switch (mapping) {
        case Mapping::X:
            return {v.z, v.y};
        case Mapping::Y:
            return {v.x, v.z};
        case Mapping::Z:
            return {v.x, v.y};
        case Mapping::Other:
            break;
    }
    return {0.0f, 0.0f};
}

// E[k] of a band whose far edge lies on the plane through pivot perpendicular to direction.
auto FlatDisplacement(std::span<const Vector3> points, const Vector3& direction,
                      const Vector3& offset, const Vector3& pivot) {
    Vector3 unit = direction.normalized();
    // Vectors are captured by value because the lambda outlives this call; points is only a view,
    // so the list behind it must live until the sweep ends.
    return [points, direction, offset, pivot, unit](size_t k) {
        const Vector3& p = points[k];
        Vector3 c = MathUtils::ClosestPointOnSegment(p, pivot, pivot + direction);
        Vector3 r = p - c;
        float length = r.magnitude();
        // Tolerant vector equality; a point on the plane has no direction and gets -0.
        float m = r.normalized() == unit ? length : -length;
        // Example with direction (0, -1, 0) and pivot (0, -5, 0): p = (2, 3, 0) gives c = (2, 11,
        // 0) and r = (0, -8, 0), which matches unit, so m = 8 and p lands at y = -5. From y = -7,
        // r points up, m = -2, and p again lands at y = -5.
        return p + direction * m + offset;
    };
}

struct QuadVertices {
    Vector3 v[4];
};

// Sweeps the strip: quad(v) receives each quad's four vertices; displaced(k) gives E[k].
template <typename Displaced, typename Quad>
void Sweep(std::span<const Vector3> points, Side side, const Vector3& offset, Displaced displaced,
           Quad quad) {
    // Tests the size before subtracting, since an empty list's unsigned size minus one would wrap
    // to a huge count.
    size_t quads = points.size() < 2 ? 0 : points.size() - 1;
    Vector3 e0 = quads > 0 ? displaced(0) : Vector3::zero();
    for (size_t k = 0; k < quads; ++k) {
        Vector3 e1 = displaced(k + 1);
        Vector3 q0 = points[k] + offset;
        Vector3 q1 = points[k + 1] + offset;
        // With points running left to right, "down" extending downwards and "up" upwards, both
        // orders put the lower edge first. One index pattern then faces both kinds of strip the
        // same way, towards -z for a strip in the xy plane.
        switch (side) {
            case Side::Down:
                quad({e0, e1, q0, q1});
                break;
            case Side::Up:
                quad({q0, q1, e0, e1});
                break;
            case Side::Other:
                quad({Vector3::zero(), Vector3::zero(), Vector3::zero(), Vector3::zero()});
                break;
        }
        // Neighbouring quads share this displaced point, so it is carried over and displaced runs
        // once per point.
        e0 = e1;
    }
}

// Builds the strip as a mesh of its own; displaced(k) gives E[k] for point k.
template <typename Displaced>
std::shared_ptr<Mesh> Strip(const std::vector<Vector3>& points, std::string_view sideName,
                            const Vector3& offset, std::string_view uvsName, Displaced displaced) {
    MeshData data;
    size_t quads = points.size() < 2 ? 0 : points.size() - 1;
    data.vertices.reserve(4 * quads);
    data.triangles.reserve(6 * quads);
    data.uvs.reserve(4 * quads);
    Mapping mapping = ParseMapping(uvsName);
    Sweep(points, ParseSide(sideName), offset, displaced, [&](const QuadVertices& q) {
        // Must be read before the insert, as it is the index of the quad's first vertex: the third
        // quad has b = 8 and triangles (8, 10, 9) and (10, 11, 9).
        int b = static_cast<int>(data.vertices.size());
        data.vertices.insert(data.vertices.end(), {q.v[0], q.v[1], q.v[2], q.v[3]});
        data.triangles.insert(data.triangles.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
        for (const Vector3& v : q.v)
            data.uvs.push_back(TextureCoordinate(mapping, v));
    });
    return std::move(data).CreateMesh();
}

// Appends the strip to a set as its own sub-mesh, with the values its own mesh has: normals
// accumulated over the quad's two triangles, then normalised.
template <typename Displaced>
void AppendStrip(std::vector<Vector3>& vertices, std::vector<Vector3>& normals,
                 std::vector<Vector2>& uvs, std::vector<std::vector<int>>& subMeshes,
                 size_t quadsHint, std::span<const Vector3> points, std::string_view sideName,
                 const Vector3& offset, std::string_view uvsName, Displaced displaced) {
    // The sub-mesh is added even when there are too few points for a quad, so sub-mesh numbers
    // keep matching the order of calls. The reference stays valid because subMeshes does not grow
    // again during the sweep.
    std::vector<int>& tris = subMeshes.emplace_back();
    size_t quads = points.size() < 2 ? 0 : points.size() - 1;
    tris.reserve(6 * std::max(quads, quadsHint));
    Mapping mapping = ParseMapping(uvsName);
    Sweep(points, ParseSide(sideName), offset, displaced, [&](const QuadVertices& q) {
        // Counts the vertices of earlier strips too, so indices refer to the whole set's vertex
        // list.
        const int b = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {q.v[0], q.v[1], q.v[2], q.v[3]});
        for (const Vector3& v : q.v)
            uvs.push_back(TextureCoordinate(mapping, v));
        for (int i : {b, b + 2, b + 1, b + 2, b + 3, b + 1})
            tris.push_back(i);
        // Triangles (0, 2, 1) and (2, 3, 1) of the quad, in that order.
        const Vector3 n1 = Vector3::Cross(q.v[2] - q.v[0], q.v[1] - q.v[0]);
        const Vector3 n2 = Vector3::Cross(q.v[3] - q.v[2], q.v[1] - q.v[2]);
        // Corners 1 and 2 lie on the shared diagonal and sum both cross products; 0 and 3 get one
        // each. The products are left unnormalised, so the larger triangle weighs more in the sum.
        Vector3 acc[4] = {Vector3::zero(), Vector3::zero(), Vector3::zero(), Vector3::zero()};
        acc[0] += n1;
        acc[2] += n1;
        acc[1] += n1;
        acc[2] += n2;
        acc[3] += n2;
        acc[1] += n2;
        for (const Vector3& n : acc)
            normals.push_back(n.normalized());
    });
}

}  // namespace

// Sets capacity only, so more or longer strips still fit. For 10 strips of 20 quads it reserves
// 800 vertices, and the stored hint makes each strip reserve at least 120 indices.
void MeshGenerator::StripSet::Reserve(size_t strips, size_t quads) {
    subMeshes_.reserve(strips);
    vertices_.reserve(4 * strips * quads);
    normals_.reserve(4 * strips * quads);
    uvs_.reserve(4 * strips * quads);
    quadsHint_ = quads;
}

void MeshGenerator::StripSet::Parallel(std::span<const Vector3> points, float extend,
                                       std::string_view side, const Vector3& direction,
                                       const Vector3& offset, std::string_view uvs) {
    AppendStrip(vertices_, normals_, uvs_, subMeshes_, quadsHint_, points, side, offset, uvs,
                [&](size_t k) { return points[k] + direction * extend + offset; });
}

void MeshGenerator::StripSet::Flat(std::span<const Vector3> points, float, std::string_view side,
                                   const Vector3& direction, const Vector3& offset,
                                   const Vector3& pivot, std::string_view uvs) {
    AppendStrip(vertices_, normals_, uvs_, subMeshes_, quadsHint_, points, side, offset, uvs,
                FlatDisplacement(points, direction, offset, pivot));
}

// The set is spent afterwards, as all four lists are moved out.
std::shared_ptr<Mesh> MeshGenerator::StripSet::CreateMesh() && {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(std::move(vertices_));
    mesh->SetUV(std::move(uvs_));
    mesh->SetNormals(std::move(normals_));
    mesh->SetSubMeshes(std::move(subMeshes_));
    return mesh;
}

// The direction is not normalised, so thickness is its length times extend: (0, -2, 0) with extend
// 3 gives 6. A negative extend moves the far edge to the other side and reverses the facing.
std::shared_ptr<Mesh> MeshGenerator::Parallel(const std::vector<Vector3>& points, float extend,
                                              std::string_view side, const Vector3& direction,
                                              const Vector3& offset, std::string_view uvs) {
    return Strip(points, side, offset, uvs,
                 [&](size_t k) { return points[k] + direction * extend + offset; });
}

std::shared_ptr<Mesh> MeshGenerator::Flat(const std::vector<Vector3>& points, float,
                                          std::string_view side, const Vector3& direction,
                                          const Vector3& offset, const Vector3& pivot,
                                          std::string_view uvs) {
    return Strip(points, side, offset, uvs, FlatDisplacement(points, direction, offset, pivot));
}

}  // namespace gpr

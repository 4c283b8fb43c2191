#include "terrain/geometry/MeshGenerator.h"

#include "terrain/geometry/MathUtils.h"
#include "terrain/geometry/MeshData.h"

namespace gpr {

namespace {

enum class Side { Down, Up, Other };
enum class Mapping { X, Y, Z, Other };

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

// Builds the strip; displaced(k) gives E[k] for point k.
template <typename Displaced>
std::shared_ptr<Mesh> Strip(const std::vector<Vector3>& points, std::string_view sideName,
                            const Vector3& offset, std::string_view uvsName, Displaced displaced) {
    MeshData data;
    size_t quads = points.size() < 2 ? 0 : points.size() - 1;
    data.vertices.reserve(4 * quads);
    data.triangles.reserve(6 * quads);
    data.uvs.reserve(4 * quads);
    Side side = ParseSide(sideName);
    Mapping mapping = ParseMapping(uvsName);

    Vector3 e0 = quads > 0 ? displaced(0) : Vector3::zero();
    for (size_t k = 0; k < quads; ++k) {
        Vector3 e1 = displaced(k + 1);
        Vector3 q0 = points[k] + offset;
        Vector3 q1 = points[k + 1] + offset;
        int b = static_cast<int>(data.vertices.size());
        switch (side) {
            case Side::Down:
                data.vertices.insert(data.vertices.end(), {e0, e1, q0, q1});
                break;
            case Side::Up:
                data.vertices.insert(data.vertices.end(), {q0, q1, e0, e1});
                break;
            case Side::Other:
                data.vertices.insert(data.vertices.end(), 4, Vector3::zero());
                break;
        }
        data.triangles.insert(data.triangles.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
        for (size_t v = static_cast<size_t>(b); v < data.vertices.size(); ++v)
            data.uvs.push_back(TextureCoordinate(mapping, data.vertices[v]));
        e0 = e1;
    }
    return std::move(data).CreateMesh();
}

}  // namespace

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
    Vector3 unit = direction.normalized();
    return Strip(points, side, offset, uvs, [&](size_t k) {
        const Vector3& p = points[k];
        Vector3 c = MathUtils::ClosestPointOnSegment(p, pivot, pivot + direction);
        Vector3 r = p - c;
        float length = r.magnitude();
        // Tolerant vector equality; a point on the plane has no direction and gets -0.
        float m = r.normalized() == unit ? length : -length;
        return p + direction * m + offset;
    });
}

}  // namespace gpr

#include "terrain/geometry/ChunkMesh.h"

#include <array>
#include <cassert>
#include <span>

#include "terrain/geometry/ListUtils.h"
#include "terrain/geometry/MathUtils.h"
#include "terrain/geometry/MeshGenerator.h"

namespace gpr {

namespace {

constexpr Vector3 kDown{0.0f, -1.0f, 0.0f};
constexpr Vector3 kDepth{0.0f, 0.0f, 1.0f};

// |p - ClosestPointOnSegment(p, base, base + DOWN)|: the height of p above the flat base.
float HeightAboveBase(const Vector3& p, float h) {
    Vector3 base(0.0f, -h, 0.0f);
    return (p - MathUtils::ClosestPointOnSegment(p, base, base + kDown)).magnitude();
}

}  // namespace

CombinedMeshes ChunkMesh::GenerateMesh(int index, int size, const std::vector<Vector3>& points,
                                       const TerrainDataCea& terrainData) {
    assert(!points.empty());
    const TerrainDataCea& t = terrainData;
    const float h = t.height;
    const float w = t.width;
    const float c = t.cap.enabled ? t.cap.height : 0.0f;
    const Vector3& p0 = points.front();
    const Vector3& q = points.back();

    // Every face goes straight into the chunk's one mesh, a sub-mesh per face.
    MeshGenerator::StripSet set;
    set.Reserve(10, points.size());
    std::vector<AssetRef> materials;
    materials.reserve(10);

    // Front, and back on the reversed points: upper edge c below the ground line, lower edge h
    // below it or on the flat base y = -h; the cap band fills the c in between.
    auto sideFace = [&](std::span<const Vector3> line, float z, const TerrainSide& side) {
        Vector3 bodyOffset(0.0f, -c, z);
        if (t.flatBotttom) {
            set.Flat(line, h - c, "down", kDown, bodyOffset, Vector3(0.0f, -(h - c), 0.0f), "z");
            materials.push_back(side.material);
        } else {
            set.Parallel(line, h - c, "down", kDown, bodyOffset, "z");
            materials.push_back(side.material);
        }
        if (t.cap.enabled) {
            set.Parallel(line, c, "down", kDown, Vector3(0.0f, 0.0f, z), "z");
            materials.push_back(t.cap.material);
        }
    };

    // The reversed points serve the back face and the following base only.
    std::vector<Vector3> reversed;
    if (t.back.enabled || (t.bottom.enabled && !t.flatBotttom))
        reversed = ListUtils::GetReversed(points);

    if (t.front.enabled)
        sideFace(points, 0.0f, t.front);
    if (t.back.enabled)
        sideFace(reversed, w, t.back);

    if (index == 0 && t.left.enabled) {
        const std::array<Vector3, 2> edge{p0 + kDepth * w, p0};
        float e = t.flatBotttom ? HeightAboveBase(p0, h) - c : h - c;
        set.Parallel(edge, e, "down", kDown, Vector3(0.0f, -c, 0.0f), "x");
        materials.push_back(t.left.material);
        if (t.cap.enabled) {
            set.Parallel(edge, c, "down", kDown, Vector3::zero(), "x");
            materials.push_back(t.cap.material);
        }
    }

    if (size == index + 1 && t.right.enabled) {
        const std::array<Vector3, 2> edge{Vector3::zero(), Vector3(0.0f, 0.0f, w)};
        // q is the first of the reversed points.
        float e = t.flatBotttom ? HeightAboveBase(q, h) - c : h - c;
        set.Parallel(edge, e, "down", kDown, q + Vector3(0.0f, -c, 0.0f), "x");
        materials.push_back(t.right.material);
        if (t.cap.enabled) {
            set.Parallel(edge, c, "down", kDown, q, "x");
            materials.push_back(t.cap.material);
        }
    }

    if (t.top.enabled) {
        set.Parallel(points, w, "up", kDepth, Vector3::zero(), "y");
        materials.push_back(t.top.material);
    }

    if (t.bottom.enabled) {
        if (t.flatBotttom) {
            // One quad from the last x back to the first, at the base level.
            const std::array<Vector3, 2> edge{Vector3(q.x, p0.y, q.z), p0};
            float d = HeightAboveBase(p0, h);
            set.Parallel(edge, w, "up", kDepth, Vector3(0.0f, -d, 0.0f), "y");
            materials.push_back(t.bottom.material);
        } else {
            set.Parallel(reversed, w, "up", kDepth, Vector3(0.0f, -h, 0.0f), "y");
            materials.push_back(t.bottom.material);
        }
    }

    return CombinedMeshes(std::move(set).CreateMesh(), std::move(materials));
}

}  // namespace gpr

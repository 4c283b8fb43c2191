/*
 * Builds the scene object for one stretch of terrain, with its mesh, materials and collider, and
 * refreshes it when new points arrive. The constructor and Update both store the points and
 * indices, call NotePoints, then generate the mesh and after it the collider. That order matters
 * because the 3D collider takes the mesh that the filter holds. Materials of both kinds are looked
 * up in the current TerrainMaterials table on each build.
 */
#include "terrain/runtime/Chunk.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/scene/Engine.h"
#include "terrain/geometry/ChunkMesh.h"
#include "terrain/runtime/ComponentUtils.h"
#include "terrain/runtime/TerrainMaterials.h"

namespace gpr {

namespace {

// Per vertex of a chunk's mesh: how steep the ground is at its x (0 flat, 1 a wall; between
// points the neighbouring segments' steepness blends) and the height of the ground line above
// it, in the second texture coordinates, for ground materials that put rock on steep faces.
void AnnotateSurface(Mesh& mesh, const std::vector<Vector3>& points) {
    const size_t n = points.size();
    if (n < 2)
        return;
    std::vector<float> segment(n - 1);
    for (size_t k = 0; k + 1 < n; ++k) {
        const float dx = points[k + 1].x - points[k].x;
        const float dy = points[k + 1].y - points[k].y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // Rise over segment length: dx 3 and dy 4 give 4 / 5 = 0.8. Segments too short to divide
        // by count as flat.
        segment[k] = len > 1e-6f ? std::fabs(dy) / len : 0.0f;
    }
    std::vector<float> atPoint(n);
    for (size_t i = 0; i < n; ++i) {
        // The first and last points have one neighbouring segment, which is used for both sides,
        // so they take its steepness unchanged. A point between steepness 0 and 0.8 gets 0.4.
        const float before = i > 0 ? segment[i - 1] : segment[0];
        const float after = i + 1 < n ? segment[i] : segment[n - 2];
        atPoint[i] = 0.5f * (before + after);
    }
    std::vector<Vector2> uv2;
    uv2.reserve(mesh.vertices().size());
    for (const Vector3& v : mesh.vertices()) {
        // The segment under x: points run left to right.
        auto it = std::upper_bound(points.begin(), points.end(), v.x,
                                   [](float x, const Vector3& p) { return x < p.x; });
        // upper_bound finds the first point beyond x, so the segment starts one before it. A
        // vertex left of the first point uses segment 0, and one at or past the last point is
        // brought back to the last segment, n - 2.
        size_t k = it == points.begin() ? 0 : static_cast<size_t>(it - points.begin()) - 1;
        k = std::min(k, n - 2);
        const float dx = points[k + 1].x - points[k].x;
        // Clamping gives vertices outside the line the values of its end point. A segment with
        // almost no x length uses its start point instead of dividing by dx.
        const float t = dx > 1e-6f ? std::clamp((v.x - points[k].x) / dx, 0.0f, 1.0f) : 0.0f;
        const float height = points[k].y + (points[k + 1].y - points[k].y) * t;
        const float steep = atPoint[k] + (atPoint[k + 1] - atPoint[k]) * t;
        uv2.push_back({steep, height});
    }
    mesh.SetUV2(std::move(uv2));
}

}  // namespace

Chunk::Chunk(std::shared_ptr<TerrainDataCea> terrainData, Transform& parent,
             std::vector<Vector3> points_, int chunkIndex_, int chunksSize_, std::string_view tag,
             bool active)
    : terrainDataCea(std::move(terrainData)) {
    points = std::move(points_);
    chunkIndex = chunkIndex_;
    chunksSize = chunksSize_;
    NotePoints();
    Build(parent, tag, active);
}

// Has to run after each replacement of points, as both values describe the current list. Points
// with equal x still count as rising.
void Chunk::NotePoints() {
    ++pointChanges_;
    pointsRise_ = std::is_sorted(points.begin(), points.end(),
                                 [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
}

void Chunk::Build(Transform& parent, std::string_view tag, bool active) {
    SceneObject* go = SceneObject::Create(std::string(chunkName));
    go->tag = std::string(tag);
    go->transform().SetParent(&parent, true);
    go->transform().SetLocalPosition(Vector3::zero());
    // Deactivated before any component joins, so a rebuilt chunk never enters physics early.
    if (!active)
        go->SetActive(false);
    // The handles are set before the generate calls, which read them and return early when they
    // are null.
    chunkObject = go;
    meshRenderer = go->AddComponent<MeshRenderer>();
    meshFilter = go->AddComponent<MeshFilter>();
    GenerateMesh();
    GenerateCollider();
}

void Chunk::Update(std::vector<Vector3> points_, int chunkIndex_, int chunksSize_) {
    points = std::move(points_);
    chunkIndex = chunkIndex_;
    chunksSize = chunksSize_;
    NotePoints();
    GenerateMesh();
    GenerateCollider();
}

void Chunk::GenerateMesh() {
    assert(!points.empty());
    MeshFilter* filter = meshFilter.get();
    MeshRenderer* renderer = meshRenderer.get();
    if (filter == nullptr || renderer == nullptr)
        return;
    CombinedMeshes combined =
        ChunkMesh::GenerateMesh(chunkIndex, chunksSize, points, *terrainDataCea);
    filter->sharedMesh = combined.mesh;
    const TerrainMaterials& table = TerrainMaterials::Current();
    std::vector<std::shared_ptr<Material>> materials;
    materials.reserve(combined.materials.size());
    bool surfaceShaded = false;
    for (const AssetRef& ref : combined.materials) {
        // An entry is added even when the lookup gives null, so the renderer's list keeps the
        // order and length of combined.materials.
        materials.push_back(table.FindMaterial(ref));
        surfaceShaded =
            surfaceShaded || (materials.back() && materials.back()->shading == Shading::Terrain);
    }
    // The extra coordinates are computed only when a material with terrain shading will use them.
    // The filter already holds this same mesh, so it sees them too.
    if (surfaceShaded && combined.mesh)
        AnnotateSurface(*combined.mesh, points);
    renderer->sharedMaterials = std::move(materials);
}

void Chunk::GenerateCollider() {
    SceneObject* go = chunkObject.get();
    if (go == nullptr)
        return;
    const TerrainMaterials& table = TerrainMaterials::Current();
    if (terrainDataCea->collider == TerrainDataCea::Collider::ThreeD) {
        // The asset's collider kind may have changed since the last build, so the other kind is
        // removed first. A collider of the right kind is reused and only gets new data.
        DestroyComponentNow(LiveComponent<EdgeCollider2D>(*go));
        MeshCollider* collider = LiveComponent<MeshCollider>(*go);
        if (collider == nullptr)
            collider = go->AddComponent<MeshCollider>();
        MeshFilter* filter = meshFilter.get();
        collider->SetSharedMesh(filter != nullptr ? filter->sharedMesh : nullptr);
        collider->SetSharedMaterial(table.FindPhysicMaterial(terrainDataCea->physicMaterial));
    } else {
        DestroyComponentNow(LiveComponent<MeshCollider>(*go));
        EdgeCollider2D* collider = LiveComponent<EdgeCollider2D>(*go);
        if (collider == nullptr)
            collider = go->AddComponent<EdgeCollider2D>();
        // The 2D collider follows the ground points themselves, not the mesh, and z is dropped.
        std::vector<Vector2> edge;
        edge.reserve(points.size());
        for (const Vector3& p : points)
            edge.emplace_back(p);
        collider->SetPoints(std::move(edge));
        collider->SetSharedMaterial(table.FindPhysicsMaterial2D(terrainDataCea->physicMaterial2D));
    }
}

void Chunk::Delete() {
    DestroyNow(chunkObject.get());
}

}  // namespace gpr

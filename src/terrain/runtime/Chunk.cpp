#include "terrain/runtime/Chunk.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/scene/Engine.h"
#include "terrain/geometry/ChunkMesh.h"
#include "terrain/runtime/ComponentUtils.h"
#include "terrain/runtime/TerrainMaterials.h"

namespace gpr {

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

void Chunk::NotePoints() {
    ++pointChanges_;
    pointsRise_ = std::is_sorted(points.begin(), points.end(),
                                 [](const Vector3& a, const Vector3& b) { return a.x < b.x; });
}

void Chunk::Build(Transform& parent, std::string_view tag, bool active) {
    GameObject* go = GameObject::Create(std::string(chunkName));
    go->tag = std::string(tag);
    go->transform().SetParent(&parent, true);
    go->transform().SetLocalPosition(Vector3::zero());
    // Deactivated before any component joins, so a rebuilt chunk never enters physics early.
    if (!active)
        go->SetActive(false);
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
    for (const AssetRef& ref : combined.materials)
        materials.push_back(table.FindMaterial(ref));
    renderer->sharedMaterials = std::move(materials);
}

void Chunk::GenerateCollider() {
    GameObject* go = chunkObject.get();
    if (go == nullptr)
        return;
    const TerrainMaterials& table = TerrainMaterials::Current();
    if (terrainDataCea->collider == TerrainDataCea::Collider::ThreeD) {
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
        std::vector<Vector2> edge;
        edge.reserve(points.size());
        for (const Vector3& p : points)
            edge.emplace_back(p);
        collider->SetPoints(std::move(edge));
        collider->SetSharedMaterial(table.FindPhysicsMaterial2D(terrainDataCea->physicMaterial2D));
    }
}

void Chunk::Delete() {
    DestroyImmediate(chunkObject.get());
}

}  // namespace gpr

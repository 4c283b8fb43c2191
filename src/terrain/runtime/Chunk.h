// One stretch of terrain ground: its ground points and the scene object that carries the
// stretch's slab mesh and its physics collider.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {

class Chunk {
  public:
    // Name of every chunk's scene object.
    static constexpr std::string_view chunkName = "Chunk";

    std::shared_ptr<TerrainDataCea> terrainDataCea;  // shared settings, not owned
    Ref<SceneObject> chunkObject;                    // owned; destroyed by Delete
    Ref<MeshFilter> meshFilter;                      // on chunkObject
    Ref<MeshRenderer> meshRenderer;                  // on chunkObject
    // Generator-local ground points, increasing x, at least one; replaced through Update.
    std::vector<Vector3> points;
    int chunkIndex = 0;  // place in the terrain as told by the owner (0 = first)
    int chunksSize = 0;  // chunk count of the terrain as told by the owner

    // Creates the "Chunk" object (with the given tag) under parent at local position zero, then
    // builds mesh and collider. The chunk takes the point list over. An inactive chunk's object
    // is switched off before any component joins (so its collider never enters physics).
    Chunk(std::shared_ptr<TerrainDataCea> terrainData, Transform& parent,
          std::vector<Vector3> points, int chunkIndex, int chunksSize, std::string_view tag = {},
          bool active = true);
    Chunk(const Chunk&) = delete;
    Chunk& operator=(const Chunk&) = delete;

    // Replaces points, index and size, then rebuilds mesh and collider on the same object.
    void Update(std::vector<Vector3> points, int chunkIndex, int chunksSize);
    // Builds the slab mesh into the mesh filter and its materials into the mesh renderer.
    void GenerateMesh();
    // Gives the object exactly one terrain collider, of the kind terrainDataCea.collider names.
    void GenerateCollider();
    // Destroys the chunk's object at once, with everything below it (clones standing on it).
    void Delete();

    // Whether no point lies left of the one before (the ground queries then search the points
    // instead of walking them).
    bool pointsRise() const { return pointsRise_; }
    // Counts every setting of any chunk's points (a construction or an Update), so that what
    // was worked out from the points can tell whether it still holds.
    static uint64_t PointChanges() { return pointChanges_; }

  private:
    void Build(Transform& parent, std::string_view tag, bool active);
    void NotePoints();
    bool pointsRise_ = false;
    static inline uint64_t pointChanges_ = 0;
};

}  // namespace gpr

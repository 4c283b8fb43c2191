// All object templates of one terrain, in insertion order, with queries and bulk edits over the
// clones of every template. Queries concatenate template by template and return new lists.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/ObjectTemplate.h"
#include "terrain/geometry/TerrainDataCea.h"
#include "terrain/runtime/ChunkPool.h"
#include "terrain/runtime/Prefab.h"

namespace gpr {

class PrefabPool {
  public:
    std::shared_ptr<TerrainDataCea> terrainData;   // handed to each new Prefab
    ChunkPool* chunkPool = nullptr;                // handed to each new Prefab; not owned
    std::vector<std::unique_ptr<Prefab>> prefabs;  // owned, insertion order

    PrefabPool(std::shared_ptr<TerrainDataCea> terrainData, ChunkPool& chunkPool);
    PrefabPool(const PrefabPool&) = delete;
    PrefabPool& operator=(const PrefabPool&) = delete;

    // Appends a Prefab for the template (which may be missing) and returns it.
    Prefab& InsertPrefab(TemplateRef prefabToClone);
    // Deletes the template's clones, then the template.
    void DeletePrefab(int prefabIndex);

    std::vector<Clone*> GetAllPrefabClonesInChunk(int chunkIndex) const;
    std::vector<Clone*> GetAllPrefabClonesBetween(float min, float max) const;
    std::vector<Clone*> GetAllPrefabClones() const;

    void AdjustAllPrefabClonesInChunk(int chunkIndex);
    void AdjustAllPrefabClonesBetween(float min, float max);
    void AdjustAllPrefabClonesOutside();
    void DeleteAllPrefabClonesInChunk(int chunkIndex);
    void DeleteAllPrefabClonesBetween(float min, float max);
    // Deletes every clone; the templates stay.
    void DeleteAllPrefabClones();
    // Deletes every clone, then every template.
    void DeleteAllPrefabs();

    // Deletes the clones (records and objects) whose objects are direct children of the object.
    void DeleteAllPrefabClonesUnder(const SceneObject& parent);
    // The clones whose objects are direct children of the object.
    std::vector<Clone*> GetAllPrefabClonesUnder(const SceneObject& parent) const;
};

}  // namespace gpr

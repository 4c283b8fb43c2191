// One object template of a terrain with the clones made from it, in creation order, and the
// queries and bulk edits over them. Queries return new lists and keep the clones' order.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/scene/ObjectTemplate.h"
#include "terrain/geometry/PrefabPoolData.h"
#include "terrain/geometry/TerrainDataCea.h"
#include "terrain/runtime/ChunkPool.h"
#include "terrain/runtime/Clone.h"

namespace gpr {

class Prefab {
  public:
    std::shared_ptr<TerrainDataCea> terrainData;  // handed to each new clone
    ChunkPool* chunkPool = nullptr;               // handed to each new clone; not owned
    TemplateRef prefabToClone;                    // template of new clones; may be missing
    std::vector<std::unique_ptr<Clone>> clones;   // owned, creation order
    // A stored template record whose template could not be found: its template name and clone
    // records, written back unchanged by the next save while prefabToClone stays missing.
    PrefabData missingData;

    Prefab(std::shared_ptr<TerrainDataCea> terrainData, ChunkPool& chunkPool,
           TemplateRef prefabToClone);
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    // Appends a new seated clone of prefabToClone; nothing when the template is missing.
    void InsertClone(const Vector3& position, const Quaternion& rotation, float offset);
    // Deletes the clone's object and removes it from the list.
    void DeleteClone(int cloneIndex);
    void DeleteClone(Clone& clone);
    // Deletes these clones' objects in the given order, then their records in one pass.
    void DeleteClones(const std::vector<Clone*>& which);
    // A new clone at the source's local position, rotation and offset, with the template's scale.
    void DuplicateClone(int cloneIndex);

    // Clones with local x in [first x, last x] of the chunk at that list position.
    std::vector<Clone*> GetClonesInChunk(int chunkIndex) const;
    // Clones with min < local x < max.
    std::vector<Clone*> GetClonesBetween(float min, float max) const;
    // Clones left of the terrain's start point or right of its end point (none without chunks).
    std::vector<Clone*> GetClonesOutside() const;
    std::vector<Clone*> GetAllClones() const;

    void AdjustClonesInChunk(int chunkIndex);
    void AdjustClonesBetween(float min, float max);
    void AdjustClonesOutside();
    void DeleteClonesBetween(float min, float max);
    // Deletes every clone in list order, then empties the list.
    void DeleteAllClones();

    // Position of the clone in clones, or -1.
    int IndexOf(const Clone& clone) const;
    // The record name of the template: its own name, or the missing template's stored name.
    AssetRef GetTemplateName() const;
};

}  // namespace gpr

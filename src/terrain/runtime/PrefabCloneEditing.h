// The clone-editing operations both terrain generators offer the authoring tool, on the
// generator's template pool. Indices are list positions; out of range is a caller error.
#pragma once

#include <memory>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/ObjectTemplate.h"
#include "terrain/runtime/PrefabPool.h"

namespace gpr {

class ChunkPool;

class PrefabCloneEditing {
  public:
    virtual ~PrefabCloneEditing() = default;

    int GetPrefabsCount() const;
    void InsertPrefab(TemplateRef prefabToClone);
    TemplateRef GetPrefabToClone(int prefabIndex) const;
    // Replaces the template for new clones; existing clones stay as they are.
    void SetPrefabToClone(int prefabIndex, TemplateRef prefabToClone);
    int GetPrefabClonesCount(int prefabIndex) const;
    void InsertPrefabClone(int prefabIndex, const Vector3& position, const Quaternion& rotation,
                           float offset);
    void DeletePrefabClone(int prefabIndex, int cloneIndex);
    Vector3 GetPrefabCloneGlobalPosition(int prefabIndex, int cloneIndex) const;
    Quaternion GetPrefabCloneGlobalRotation(int prefabIndex, int cloneIndex) const;
    Vector3 GetPrefabCloneGlobalScale(int prefabIndex, int cloneIndex) const;
    Vector3 GetPrefabCloneLocalPosition(int prefabIndex, int cloneIndex) const;
    Quaternion GetPrefabCloneLocalRotation(int prefabIndex, int cloneIndex) const;
    Vector3 GetPrefabCloneLocalScale(int prefabIndex, int cloneIndex) const;
    float GetPrefabCloneOffset(int prefabIndex, int cloneIndex) const;
    // Each setter replaces one part of the clone's pose and re-seats it on the ground.
    void SetPrefabCloneLocalPosition(int prefabIndex, int cloneIndex, const Vector3& position);
    void SetPrefabCloneLocalRotation(int prefabIndex, int cloneIndex, const Quaternion& rotation);
    void SetPrefabCloneLocalScale(int prefabIndex, int cloneIndex, const Vector3& scale);
    void SetPrefabCloneOffset(int prefabIndex, int cloneIndex, float offset);
    void DeletePrefabClonesBetween(int prefabIndex, float min, float max);
    void DeleteAllPrefabClonesBetween(float min, float max);

  protected:
    Prefab& PrefabAt(int prefabIndex) const;
    Clone& CloneAt(int prefabIndex, int cloneIndex) const;
    // Deletes every chunk of chunks and, first, the clones standing on each: no ground is left
    // to seat them on, and their records must not outlive the chunk objects they stand on.
    void DeleteChunksWithTheirClones(ChunkPool& chunks);

    // The generator's template pool; null until the generator is set up.
    std::unique_ptr<PrefabPool> prefabPool;
};

}  // namespace gpr

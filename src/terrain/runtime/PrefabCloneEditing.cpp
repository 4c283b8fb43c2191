/*
 * Edits a terrain's templates and clones by list position. Most calls resolve their indices
 * through PrefabAt, and CloneAt on top of it, then hand the work to the Prefab or Clone found. The
 * pool they share is null until the generator sets it up: counting templates, inserting one and
 * deleting a range across all templates tolerate that, while index-based calls need it to exist.
 */
#include "terrain/runtime/PrefabCloneEditing.h"

#include "terrain/runtime/ChunkPool.h"

namespace gpr {

int PrefabCloneEditing::GetPrefabsCount() const {
    return prefabPool ? static_cast<int>(prefabPool->prefabs.size()) : 0;
}

void PrefabCloneEditing::InsertPrefab(TemplateRef prefabToClone) {
    if (prefabPool)
        prefabPool->InsertPrefab(std::move(prefabToClone));
}

// A bad index throws std::out_of_range from at(); a negative one becomes a huge size_t in the cast
// and throws too.
Prefab& PrefabCloneEditing::PrefabAt(int prefabIndex) const {
    return *prefabPool->prefabs.at(static_cast<size_t>(prefabIndex));
}

Clone& PrefabCloneEditing::CloneAt(int prefabIndex, int cloneIndex) const {
    return *PrefabAt(prefabIndex).clones.at(static_cast<size_t>(cloneIndex));
}

TemplateRef PrefabCloneEditing::GetPrefabToClone(int prefabIndex) const {
    return PrefabAt(prefabIndex).prefabToClone;
}

// An empty new template leaves missingData in place, so the stored name and clone records still
// reach the next save.
void PrefabCloneEditing::SetPrefabToClone(int prefabIndex, TemplateRef prefabToClone) {
    Prefab& p = PrefabAt(prefabIndex);
    p.prefabToClone = std::move(prefabToClone);
    // The kept records belonged to the template that was missing, not to this one.
    if (p.prefabToClone)
        p.missingData = PrefabData();
}

int PrefabCloneEditing::GetPrefabClonesCount(int prefabIndex) const {
    return static_cast<int>(PrefabAt(prefabIndex).clones.size());
}

void PrefabCloneEditing::InsertPrefabClone(int prefabIndex, const Vector3& position,
                                           const Quaternion& rotation, float offset_) {
    PrefabAt(prefabIndex).InsertClone(position, rotation, offset_);
}

// Later clones move down one position: after deleting 1 of A, B, C, index 1 means C. To remove
// several by index, go from the highest down.
void PrefabCloneEditing::DeletePrefabClone(int prefabIndex, int cloneIndex) {
    PrefabAt(prefabIndex).DeleteClone(cloneIndex);
}

// The global getters read the scene object itself, so cloneObject must still exist.
Vector3 PrefabCloneEditing::GetPrefabCloneGlobalPosition(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).cloneObject->transform().position();
}

Quaternion PrefabCloneEditing::GetPrefabCloneGlobalRotation(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).cloneObject->transform().rotation();
}

Vector3 PrefabCloneEditing::GetPrefabCloneGlobalScale(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).cloneObject->transform().lossyScale();
}

Vector3 PrefabCloneEditing::GetPrefabCloneLocalPosition(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).GetLocalPosition();
}

Quaternion PrefabCloneEditing::GetPrefabCloneLocalRotation(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).GetLocalRotation();
}

Vector3 PrefabCloneEditing::GetPrefabCloneLocalScale(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).GetLocalScale();
}

float PrefabCloneEditing::GetPrefabCloneOffset(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).offset;
}

// Update takes a whole pose, so each setter reads the three parts it keeps from the clone and
// passes them back with the new one.
void PrefabCloneEditing::SetPrefabCloneLocalPosition(int prefabIndex, int cloneIndex,
                                                     const Vector3& position) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(position, c.GetLocalRotation(), c.GetLocalScale(), c.offset);
}

void PrefabCloneEditing::SetPrefabCloneLocalRotation(int prefabIndex, int cloneIndex,
                                                     const Quaternion& rotation) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(c.GetLocalPosition(), rotation, c.GetLocalScale(), c.offset);
}

void PrefabCloneEditing::SetPrefabCloneLocalScale(int prefabIndex, int cloneIndex,
                                                  const Vector3& scale) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(c.GetLocalPosition(), c.GetLocalRotation(), scale, c.offset);
}

void PrefabCloneEditing::SetPrefabCloneOffset(int prefabIndex, int cloneIndex, float offset_) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(c.GetLocalPosition(), c.GetLocalRotation(), c.GetLocalScale(), offset_);
}

void PrefabCloneEditing::DeletePrefabClonesBetween(int prefabIndex, float min, float max) {
    PrefabAt(prefabIndex).DeleteClonesBetween(min, max);
}

void PrefabCloneEditing::DeleteAllPrefabClonesBetween(float min, float max) {
    if (prefabPool)
        prefabPool->DeleteAllPrefabClonesBetween(min, max);
}

// Clones are matched by parent object, not by x, so one moved past its chunk's edge still goes
// with that chunk.
void PrefabCloneEditing::DeleteChunksWithTheirClones(ChunkPool& chunks) {
    for (const auto& chunk : chunks.chunks) {
        if (SceneObject* go = chunk->chunkObject.get())
            prefabPool->DeleteAllPrefabClonesUnder(*go);
    }
    // Has to come last: the loop above needs the live chunk objects to recognise their children.
    chunks.DeleteAllChunks();
}

}  // namespace gpr

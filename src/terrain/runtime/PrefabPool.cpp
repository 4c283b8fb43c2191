/*
 * Spreads each query or bulk edit over the templates in insertion order, leaving the work on
 * single clones to Prefab. Queries return borrowed pointers that end with their clones. Clones are
 * picked either by x or by the scene object they hang under, and the two can disagree once a clone
 * is moved.
 */
#include "terrain/runtime/PrefabPool.h"

#include <cassert>

namespace gpr {

namespace {
template <typename Query>
std::vector<Clone*> Concat(const std::vector<std::unique_ptr<Prefab>>& prefabs, Query query) {
    std::vector<Clone*> out;
    for (const auto& p : prefabs) {
        std::vector<Clone*> part = query(*p);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// Only the direct parent counts, compared by address; a clone whose object is gone is nobody's
// child.
bool IsChildOf(const Clone& clone, const SceneObject& parent) {
    const SceneObject* go = clone.cloneObject.get();
    return go != nullptr && go->transform().parent() == &parent.transform();
}
}  // namespace

PrefabPool::PrefabPool(std::shared_ptr<TerrainDataCea> terrainData_, ChunkPool& chunkPool_)
    : terrainData(std::move(terrainData_)), chunkPool(&chunkPool_) {}

// The returned reference survives later insertions, because the vector holds pointers and only
// those move when it grows.
Prefab& PrefabPool::InsertPrefab(TemplateRef prefabToClone) {
    prefabs.push_back(std::make_unique<Prefab>(terrainData, *chunkPool, std::move(prefabToClone)));
    return *prefabs.back();
}

// Templates behind the deleted one move down: with four, deleting 1 turns index 2 into 1.
void PrefabPool::DeletePrefab(int prefabIndex) {
    assert(prefabIndex >= 0 && prefabIndex < static_cast<int>(prefabs.size()));
    auto it = prefabs.begin() + prefabIndex;
    (*it)->DeleteAllClones();
    prefabs.erase(it);
}

// Both chunk ends are inclusive, so with chunks spanning 0 to 3 and 3 to 6, a clone at x = 3 is
// listed for both.
std::vector<Clone*> PrefabPool::GetAllPrefabClonesInChunk(int chunkIndex) const {
    return Concat(prefabs, [=](const Prefab& p) { return p.GetClonesInChunk(chunkIndex); });
}

std::vector<Clone*> PrefabPool::GetAllPrefabClonesBetween(float min, float max) const {
    return Concat(prefabs, [=](const Prefab& p) { return p.GetClonesBetween(min, max); });
}

std::vector<Clone*> PrefabPool::GetAllPrefabClones() const {
    return Concat(prefabs, [](const Prefab& p) { return p.GetAllClones(); });
}

void PrefabPool::AdjustAllPrefabClonesInChunk(int chunkIndex) {
    for (auto& p : prefabs)
        p->AdjustClonesInChunk(chunkIndex);
}

void PrefabPool::AdjustAllPrefabClonesBetween(float min, float max) {
    for (auto& p : prefabs)
        p->AdjustClonesBetween(min, max);
}

void PrefabPool::AdjustAllPrefabClonesOutside() {
    for (auto& p : prefabs)
        p->AdjustClonesOutside();
}

void PrefabPool::DeleteAllPrefabClonesInChunk(int chunkIndex) {
    for (auto& p : prefabs)
        p->DeleteClones(p->GetClonesInChunk(chunkIndex));
}

void PrefabPool::DeleteAllPrefabClonesBetween(float min, float max) {
    for (auto& p : prefabs)
        p->DeleteClonesBetween(min, max);
}

void PrefabPool::DeleteAllPrefabClones() {
    for (auto& p : prefabs)
        p->DeleteAllClones();
}

void PrefabPool::DeleteAllPrefabs() {
    DeleteAllPrefabClones();
    prefabs.clear();
}

std::vector<Clone*> PrefabPool::GetAllPrefabClonesUnder(const SceneObject& parent) const {
    std::vector<Clone*> out;
    for (const auto& p : prefabs) {
        for (const auto& c : p->clones) {
            if (IsChildOf(*c, parent))
                out.push_back(c.get());
        }
    }
    return out;
}

void PrefabPool::DeleteAllPrefabClonesUnder(const SceneObject& parent) {
    for (auto& p : prefabs) {
        std::vector<Clone*> under;
        // Walks backwards so the newest clone's object is deleted first; size 3 visits 2, 1, 0 and
        // size 0 visits nothing. Collecting before deleting keeps the indices valid during the
        // walk.
        for (size_t i = p->clones.size(); i-- > 0;) {
            if (IsChildOf(*p->clones[i], parent))
                under.push_back(p->clones[i].get());
        }
        p->DeleteClones(under);
    }
}

}  // namespace gpr

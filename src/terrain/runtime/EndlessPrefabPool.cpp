/*
 * Fans each call out to its placements in list order. They draw from one global random generator,
 * so that order decides which numbers each object kind gets.
 */
#include "terrain/runtime/EndlessPrefabPool.h"

#include <cassert>

namespace gpr {

EndlessPrefabPool::EndlessPrefabPool(ChunkPool& chunkPool_) : chunkPool(&chunkPool_) {}

void EndlessPrefabPool::Insert(Prefab& prefab, std::shared_ptr<PrefabRule> prefabRule) {
    endlessPrefabs.push_back(
        std::make_unique<EndlessPrefab>(*chunkPool, prefab, std::move(prefabRule)));
}

void EndlessPrefabPool::Delete(int index) {
    assert(index >= 0 && index < static_cast<int>(endlessPrefabs.size()));
    // Later entries move down by one, so an index held elsewhere shifts.
    endlessPrefabs.erase(endlessPrefabs.begin() + index);
}

void EndlessPrefabPool::GenerateAllPrefabClones() {
    for (auto& e : endlessPrefabs)
        e->GeneratePrefabClones();
}

void EndlessPrefabPool::ResetAllEndlessPrefabs() {
    for (auto& e : endlessPrefabs)
        e->Reset();
}

}  // namespace gpr

// One endless placement per object kind of an endless terrain, driven together.
#pragma once

#include <memory>
#include <vector>

#include "terrain/geometry/PrefabRule.h"
#include "terrain/runtime/ChunkPool.h"
#include "terrain/runtime/EndlessPrefab.h"
#include "terrain/runtime/Prefab.h"

namespace gpr {

class EndlessPrefabPool {
  public:
    ChunkPool* chunkPool = nullptr;                              // not owned
    std::vector<std::unique_ptr<EndlessPrefab>> endlessPrefabs;  // owned, insertion order

    explicit EndlessPrefabPool(ChunkPool& chunkPool);

    // Appends a placement of prefab's template by the rule.
    void Insert(Prefab& prefab, std::shared_ptr<PrefabRule> prefabRule);
    // Removes the entry; the clones it placed stay on the terrain.
    void Delete(int index);
    // Each entry places what fits on the terrain so far, in list order.
    void GenerateAllPrefabClones();
    // Each entry starts afresh from x = 0, in list order.
    void ResetAllEndlessPrefabs();
};

}  // namespace gpr

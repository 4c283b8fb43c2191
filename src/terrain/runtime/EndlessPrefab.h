// Rule-based placement of one object template along endless terrain: groups of clones, left
// to right, up to the terrain's current end; each call resumes where the last one stopped,
// even inside a group. Draws come from the engine's global random generator.
#pragma once

#include <memory>

#include "terrain/geometry/PrefabRule.h"
#include "terrain/runtime/ChunkPool.h"
#include "terrain/runtime/Prefab.h"

namespace gpr {

class EndlessPrefab {
  public:
    ChunkPool* chunkPool = nullptr;          // source of the terrain's end; not owned
    Prefab* prefab = nullptr;                // template and clone list (the PrefabPool owns it)
    std::shared_ptr<PrefabRule> prefabRule;  // shared asset
    float prefabClonePositionX = 0.0f;  // x of the last clone placed, or of the next group's start
    float prefabClonePositionY = 0.0f;  // height above the ground of the current group
    float prefabClonePositionZ = 0.0f;  // z of the current group
    int groupSize = 0;                  // clones in the current group
    int startPrefabClone = 0;           // clones of the current group already placed

    EndlessPrefab(ChunkPool& chunkPool, Prefab& prefab, std::shared_ptr<PrefabRule> prefabRule);

    // Starts placement afresh from x = 0 (first group's start, size, height and z drawn).
    void Reset();
    // Places every clone that fits on the terrain built so far. A rule that cannot move x
    // forwards stops placing (one warning) until the next Reset.
    void GeneratePrefabClones();

    // Whether placement stopped because the rule could not advance x.
    bool stalled() const { return stalled_; }

  private:
    bool Ready() const;
    bool stalled_ = false;
};

}  // namespace gpr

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
    // Places every clone that fits on the terrain built so far. A rule outside the ranges of
    // TerrainLimits (one that can never move x forwards, or would stack more clones than a
    // level can hold) places nothing, with one warning. Placement also stops, with one warning,
    // until the next Reset, where x is so large that the rule's steps no longer change it.
    void GeneratePrefabClones();

    // Whether placement stopped for want of float precision.
    bool stalled() const { return stalled_; }

  private:
    bool Ready() const;
    // Whether the rule is outside the ranges (warned once per refusal).
    bool Refused();
    // Stops placement at x, whose step did not move it.
    void Stall(float x, float step);
    bool stalled_ = false;
    bool warned_ = false;
};

}  // namespace gpr

#include "terrain/runtime/EndlessPrefab.h"

#include <algorithm>
#include <string>

#include "platform/assets/AssetJson.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "terrain/geometry/TerrainLimits.h"

namespace gpr {

EndlessPrefab::EndlessPrefab(ChunkPool& chunkPool_, Prefab& prefab_,
                             std::shared_ptr<PrefabRule> prefabRule_)
    : chunkPool(&chunkPool_), prefab(&prefab_), prefabRule(std::move(prefabRule_)) {}

bool EndlessPrefab::Ready() const {
    return prefab != nullptr && prefab->prefabToClone && prefabRule;
}

bool EndlessPrefab::Refused() {
    std::optional<FieldProblem> problem = CheckTerrainAsset(*prefabRule);
    if (!problem) {
        warned_ = false;
        return false;
    }
    if (!warned_) {
        warned_ = true;
        std::string rule = prefabRule->assetPath.empty() ? "its rule" : prefabRule->assetPath;
        Log::Warning("Endless placement of '" + prefab->prefabToClone->name +
                     "' places nothing: " + rule + ": " + problem->field + ": " + problem->problem);
    }
    return true;
}

void EndlessPrefab::Stall(float x, float step) {
    stalled_ = true;
    Log::Warning("Endless placement of '" + prefab->prefabToClone->name +
                 "' stopped at x = " + NumberText(x) + ": a step of " + NumberText(step) +
                 " no longer changes a position this far out");
}

void EndlessPrefab::Reset() {
    if (!Ready())
        return;
    stalled_ = false;
    if (Refused())
        return;
    const PrefabRule& r = *prefabRule;
    prefabClonePositionX = Random::Range(r.minRepeatDistance, r.maxRepeatDistance);
    // Exclusive upper bound: the first group never has maxGroupSize objects (unless min = max).
    groupSize = Random::Range(r.minGroupSize, r.maxGroupSize);
    prefabClonePositionY = Random::Range(r.minOffset, r.maxOffset);
    prefabClonePositionZ = Random::Range(r.minPositionZ, r.maxPositionZ);
    startPrefabClone = 0;
}

void EndlessPrefab::GeneratePrefabClones() {
    if (!Ready() || stalled_ || chunkPool->chunks.empty() || Refused())
        return;
    // A rule within the ranges moves x forwards sooner or later (empty groups and zero gaps
    // are fine), so the loop ends: at the terrain's end, or where float steps stop counting.
    const PrefabRule& r = *prefabRule;
    const float endX = chunkPool->GetEndPoint().x;
    float x = prefabClonePositionX;
    if (!(x < endX))
        return;
    for (;;) {
        while (startPrefabClone < groupSize) {
            float next = x + r.groupSpacing;
            if (next > endX)
                return;  // resumed by a later call; nothing is committed for next
            if (r.groupSpacing > 0.0f && !(next > x))
                return Stall(x, r.groupSpacing);
            prefabClonePositionX = next;
            prefab->InsertClone({next, 0.0f, prefabClonePositionZ}, Quaternion::identity(),
                                prefabClonePositionY);
            ++startPrefabClone;
            x = prefabClonePositionX;
        }
        // Where neither a gap nor a clone can change x any more, no later group would either.
        const float mostGap = std::max(r.minRepeatDistance, r.maxRepeatDistance);
        const bool clonesMove =
            std::max(r.minGroupSize, r.maxGroupSize) > 0 && x + r.groupSpacing > x;
        if (!(x + mostGap > x) && !clonesMove)
            return Stall(x, std::max(mostGap, r.groupSpacing));
        prefabClonePositionX = x + Random::Range(r.minRepeatDistance, r.maxRepeatDistance);
        prefabClonePositionY = Random::Range(r.minOffset, r.maxOffset);
        prefabClonePositionZ = Random::Range(r.minPositionZ, r.maxPositionZ);
        // Inclusive upper bound from here on.
        groupSize = Random::Range(r.minGroupSize, r.maxGroupSize + 1);
        startPrefabClone = 0;
        x = prefabClonePositionX;
        if (!(x < endX))
            return;
    }
}

}  // namespace gpr

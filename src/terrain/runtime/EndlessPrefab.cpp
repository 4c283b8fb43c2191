#include "terrain/runtime/EndlessPrefab.h"

#include <string>

#include "platform/app/Log.h"
#include "platform/math/Random.h"

namespace gpr {

EndlessPrefab::EndlessPrefab(ChunkPool& chunkPool_, Prefab& prefab_,
                             std::shared_ptr<PrefabRule> prefabRule_)
    : chunkPool(&chunkPool_), prefab(&prefab_), prefabRule(std::move(prefabRule_)) {}

bool EndlessPrefab::Ready() const {
    return prefab != nullptr && prefab->prefabToClone && prefabRule;
}

void EndlessPrefab::Reset() {
    if (!Ready())
        return;
    const PrefabRule& r = *prefabRule;
    prefabClonePositionX = Random::Range(r.minRepeatDistance, r.maxRepeatDistance);
    // Exclusive upper bound: the first group never has maxGroupSize objects (unless min = max).
    groupSize = Random::Range(r.minGroupSize, r.maxGroupSize);
    prefabClonePositionY = Random::Range(r.minOffset, r.maxOffset);
    prefabClonePositionZ = Random::Range(r.minPositionZ, r.maxPositionZ);
    startPrefabClone = 0;
    stalled_ = false;
}

void EndlessPrefab::GeneratePrefabClones() {
    if (!Ready() || stalled_ || chunkPool->chunks.empty())
        return;
    const PrefabRule& r = *prefabRule;
    const float endX = chunkPool->GetEndPoint().x;
    float x = prefabClonePositionX;
    if (!(x < endX))
        return;
    for (;;) {
        const float groupStart = x;
        while (startPrefabClone < groupSize) {
            float next = x + r.groupSpacing;
            if (next > endX)
                return;  // resumed by a later call; nothing is committed for next
            prefabClonePositionX = next;
            prefab->InsertClone({next, 0.0f, prefabClonePositionZ}, Quaternion::identity(),
                                prefabClonePositionY);
            ++startPrefabClone;
            x = prefabClonePositionX;
        }
        prefabClonePositionX = x + Random::Range(r.minRepeatDistance, r.maxRepeatDistance);
        prefabClonePositionY = Random::Range(r.minOffset, r.maxOffset);
        prefabClonePositionZ = Random::Range(r.minPositionZ, r.maxPositionZ);
        // Inclusive upper bound from here on.
        groupSize = Random::Range(r.minGroupSize, r.maxGroupSize + 1);
        startPrefabClone = 0;
        x = prefabClonePositionX;
        // A whole group and its gap that leave x where it was would repeat for ever.
        if (!(x > groupStart)) {
            stalled_ = true;
            Log::Warning("Endless placement of '" + prefab->prefabToClone->name +
                         "' stopped: its rule does not move x forwards");
            return;
        }
        if (!(x < endX))
            return;
    }
}

}  // namespace gpr

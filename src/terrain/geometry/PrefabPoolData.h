// The hand-placed objects of an editable terrain (a data asset shared by reference).
#pragma once

#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/ExtraFields.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace gpr {

// One clone's local pose under the terrain generator at save time. A new record holds zeros
// throughout, rotation included, until the generator fills it.
struct CloneData {
    Vector3 position;                             // generator-local position
    Quaternion rotation{0.0f, 0.0f, 0.0f, 0.0f};  // generator-local rotation
    Vector3 scale;                                // local scale
    float offset = 0.0f;                          // world units above the ground line
    ExtraFields extraFields;
};

// The clones of one object template.
struct PrefabData {
    AssetRef prefabToClone;             // template instantiated for each clone
    std::vector<CloneData> clonesData;  // in order
    ExtraFields extraFields;
};

struct PrefabPoolData : DataAsset {
    std::vector<PrefabData> prefabsData;  // one per template, in the generator's template order
};

}  // namespace gpr

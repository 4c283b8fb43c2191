// The object kinds scattered along endless terrain (a data asset shared by reference).
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/assets/DataAsset.h"
#include "platform/assets/ExtraFields.h"
#include "terrain/geometry/PrefabRule.h"

namespace gpr {

// One object kind and the rule that places it.
struct EndlessPrefabData {
    AssetRef prefabToClone;                  // template instantiated for each object
    std::shared_ptr<PrefabRule> prefabRule;  // shared with every other user of the rule
    ExtraFields extraFields;

    EndlessPrefabData() = default;
    EndlessPrefabData(AssetRef prefabToClone_, std::shared_ptr<PrefabRule> prefabRule_)
        : prefabToClone(std::move(prefabToClone_)), prefabRule(std::move(prefabRule_)) {}
};

struct EndlessPrefabPoolData : DataAsset {
    // Absent (null) until the authoring environment supplies a list.
    std::shared_ptr<std::vector<EndlessPrefabData>> endlessPrefabsData;
};

}  // namespace gpr

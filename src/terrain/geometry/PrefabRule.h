// How one kind of object is scattered along endless terrain (a data asset shared by reference).
#pragma once

#include <cstdint>

#include "platform/assets/DataAsset.h"

namespace gpr {

struct PrefabRule : DataAsset {
    float minRepeatDistance = 1.0f;  // world units: smallest x gap between groups
    float maxRepeatDistance = 1.0f;  // world units: largest x gap between groups
    float minOffset = 0.0f;          // world units: smallest height above the ground
    float maxOffset = 0.0f;          // world units: largest height above the ground
    float minPositionZ = 0.0f;       // world units: smallest depth of a group
    float maxPositionZ = 0.0f;       // world units: largest depth of a group
    bool groupEnabled = false;       // stored only; placement does not read it
    int32_t minGroupSize = 2;        // smallest number of objects in a group
    int32_t maxGroupSize = 2;        // largest number of objects in a group
    float groupSpacing = 1.0f;       // world units: x distance between objects of a group
};

}  // namespace gpr

// What the level's trigger components share: the ground-or-car test of the crash sensors and
// the driver, and the pick and loudness of their sounds.
#pragma once

#include <vector>

#include "level/Tags.h"
#include "platform/audio/AudioClip.h"
#include "platform/math/Random.h"
#include "platform/scene/SceneObject.h"
#include "save/PrefKeys.h"

namespace gpr::triggers {

inline bool IsGroundOrCar(const SceneObject& go) {
    return go.HasTag(kGroundTag) || go.HasTag(kObstacleCarTag);
}

// A clip picked uniformly from the list; null for an empty list.
inline AudioClipRef PickClip(const std::vector<AudioClipRef>& clips) {
    if (clips.empty())
        return nullptr;
    return clips[static_cast<size_t>(Random::Range(0, static_cast<int>(clips.size())))];
}

inline float SfxVolume() {
    return save::keys::SfxVolume.Get();
}

}  // namespace gpr::triggers

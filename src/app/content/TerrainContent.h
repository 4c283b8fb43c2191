// The engine objects the shipped terrain assets name: render materials with procedural
// textures, the ground's physics materials, and the pickup templates placed along the ground.
#pragma once

#include <memory>
#include <string>

#include "level/Tags.h"
#include "platform/scene/Component.h"
#include "terrain/geometry/EndlessPrefabPoolData.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {

class Camera;
class Engine;

// Registers them with the current engine (idempotent: a second call changes nothing).
void RegisterTerrainContent(Engine& engine);

// The assets of an endless terrain folder (terrain.json, noise.json, prefabs.json, and the
// scenery's scenery.json when there is one). A file that fails is reported and left null; the
// generator then stays empty (without scenery, it only has no decorations).
struct EndlessTerrainAssets {
    std::shared_ptr<TerrainDataCea> terrain;
    std::shared_ptr<NoiseData> noise;
    std::shared_ptr<EndlessPrefabPoolData> prefabs;
    std::shared_ptr<EndlessPrefabPoolData> scenery;
};
EndlessTerrainAssets LoadEndlessTerrainAssets(const std::string& folder);

// What the level's and the sandbox's terrain share: the camera it builds its chunks ahead of,
// its depth and the tag of the ground the truck's sensors react to.
template <typename Generator>
void SetUpDrivingTerrain(Generator& terrain, Camera* camera) {
    terrain.mainCamera = camera;
    terrain.offset = 6.0f;
    terrain.chunkTag = kGroundTag;
}

// The data folder (DataDirectory: the one the binary ships with unless set otherwise).
std::string DataFolder();

}  // namespace gpr

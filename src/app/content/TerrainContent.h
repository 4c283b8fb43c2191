// The engine objects the shipped terrain assets name: render materials with procedural
// textures, the ground's physics materials, and the pickup templates placed along the ground.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "terrain/geometry/EndlessPrefabPoolData.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {

class Engine;

// Registers them with the current engine (idempotent: a second call changes nothing).
void RegisterTerrainContent(Engine& engine);

// The three assets of an endless terrain folder (terrain.json, noise.json, prefabs.json).
// A file that fails is reported and left null; the generator then stays empty.
struct EndlessTerrainAssets {
    std::shared_ptr<TerrainDataCea> terrain;
    std::shared_ptr<NoiseData> noise;
    std::shared_ptr<EndlessPrefabPoolData> prefabs;
};
EndlessTerrainAssets LoadEndlessTerrainAssets(const std::string& folder);

// The data folder (DataDirectory: the one the binary ships with unless set otherwise).
std::string DataFolder();

}  // namespace gpr

// A scene for checking the endless terrain in headless runs (and, once drawn, by eye): a
// camera moving right at constant speed over endless terrain built from the sample terrain
// assets. Every frame the run report gets "chunks", "windowMin", "windowMax" and "clones" (those
// on the chunks still built); "seed" is the terrain's noise seed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gpr {

class Scene;

struct TerrainDemoSettings {
    float cameraSpeed = 8.0f;      // world units per second, towards +x
    float cameraDistance = 12.0f;  // the camera sits at z = -cameraDistance
    float cameraHeight = 2.0f;     // world y of the camera
    float offset = 4.0f;           // world units of look-ahead and window margin
    // Folder holding terrain.json, noise.json and prefabs.json; empty: the data folder's
    // terrain/endless.
    std::string assetFolder;
    std::optional<uint32_t> terrainSeed;  // noise seed of the ground; default: the asset's
};

void BuildTerrainDemo(Scene& scene, const TerrainDemoSettings& settings = {});

}  // namespace gpr

// The level scenes "Level1" … "Level10": each built from its folder under data/levels/ (or
// another folder for a test drive) by one builder, in the order the level needs: the start
// point first (the truck exists before anything looks it up), the camera, the editable
// terrain with its ground tagged, the finish, slow-motion zones, water, obstacle cars, then
// the level's rules and display.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/formats/LevelFile.h"
#include "platform/scene/ObjectTemplate.h"

namespace gpr {

class Engine;
class Scene;

struct LevelSceneSettings {
    bool autopilot = false;     // the level drives itself (LevelAutopilot)
    bool throttleOnly = false;  // or only holds the gas (ThrottleDriver)
    // The truck starts at rest at this x (on the ground, along its slope) instead of the level's
    // start: level authoring's stops and run-ups.
    std::optional<float> startX;
    // A headless run ends once the end panel shows; a scripted run goes on with its script.
    bool headlessStopsAtEndPanel = true;
    std::optional<int> car;  // drive this car for the run without storing it
    // Read this level (1 … kLevelCount) from levelDir instead of its own folder.
    int levelDirLevel = 0;
    std::string levelDir;
};

// "Level" + number.
std::string LevelSceneName(int level);
// The level number of a scene name "Level1" … "Level10", else 0.
int LevelNumberOfScene(const std::string& sceneName);
// Folder of level n in the data folder.
std::string LevelFolder(int level);

// Registers the levels as "LevelN" with build index N. Each level's files are read when it is
// first asked for; one that fails to read is reported (file and field) and not started, and the
// loaded scenes stay. The car templates are made when the first level is built.
void RegisterLevels(Engine& engine, const LevelSceneSettings& settings);

// Registers the templates the levels use ("ObstacleCar", "LevelMusic", the terrain's
// materials and pickups); idempotent.
void RegisterLevelContent(Engine& engine);

// Builds one level scene with the given car templates (indexed by car number).
void BuildLevel(Scene& scene, const LevelDefinition& level, const std::vector<TemplateRef>& cars,
                const LevelSceneSettings& settings);

}  // namespace gpr

#include "app/Scenes.h"

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelScene.h"
#include "app/content/MenuScene.h"
#include "app/demos/DriveDemo.h"
#include "app/demos/RenderDemo.h"
#include "app/demos/TerrainDemo.h"
#include "platform/scene/Engine.h"

namespace gpr {

void RegisterScenes(Engine& engine, const CommandLine& options) {
    // The menu, build index 0: the game's first scene.
    RegisterMainMenu(engine);
    // An empty world: the frame loop, time and nothing else.
    engine.RegisterScene("Empty", -1, [](Scene&) {});
    engine.RegisterScene("RenderDemo", -1, [](Scene& s) { BuildRenderDemo(s); });
    TerrainDemoSettings terrain;
    terrain.terrainSeed = options.seed;
    engine.RegisterScene("TerrainDemo", -1, [terrain](Scene& s) { BuildTerrainDemo(s, terrain); });
    DriveDemoSettings drive;
    drive.autopilot = options.autopilot;
    drive.car = options.car;
    drive.terrainSeed = options.seed;
    engine.RegisterScene("DriveDemo", -1, [drive](Scene& s) { BuildDriveDemo(s, drive); });
    // The ten levels, build indices 1 ... 10.
    LevelSceneSettings levels;
    levels.autopilot = options.autopilot;
    levels.car = options.car;
    // A script may go on past the end panel (retry, back to the menu).
    levels.headlessStopsAtEndPanel = options.script.empty();
    if (!options.levelDir.empty()) {
        levels.levelDir = options.levelDir;
        levels.levelDirLevel = LevelNumberOfScene(options.scene);
    }
    RegisterLevels(engine, levels);
    // The on-screen driving controls, loaded on top of a level by its camera.
    engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
}

const char* DefaultSceneName() {
    return kMainMenuScene;
}

}  // namespace gpr

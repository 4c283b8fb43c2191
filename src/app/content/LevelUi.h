// The level's user interface and rule objects, built into a level scene after its start
// point: the end panel (view "General"/"CrashedUi"), the pause view ("General"/"SettingMenu")
// with its settings panel, the stunt award pop-up and the timer, and the objects carrying
// GameManager, UiController, Pause and SettingsLoader. The level builder sets the per-level
// values on the returned components (and moves the finish explosion, BoomFinish, a child of
// the manager's object, to the finish line).
#pragma once

namespace gpr {

class GameManager;
class Pause;
class Scene;
class SettingsLoader;
class UiController;

struct LevelUi {
    GameManager* gameManager = nullptr;
    UiController* uiController = nullptr;
    Pause* pause = nullptr;
    SettingsLoader* settingsLoader = nullptr;
};

// Builds them into the scene being built. The level music comes from the template named
// "LevelMusic" when one is registered.
LevelUi BuildLevelUi(Scene& scene);

}  // namespace gpr

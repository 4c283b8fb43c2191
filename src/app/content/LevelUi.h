// The level's user interface and rule objects, built into a level scene after its start
// point: the end panel (view "General"/"CrashedUi"), the pause view ("General"/"SettingMenu")
// with its settings panel, the stunt award pop-up, the timer with the run's coins, the hint
// that shows the driving controls, and the objects carrying
// GameManager, UiController, Pause and SettingsLoader. The level builder sets the per-level
// values on the returned components (and moves the finish explosion, BoomFinish, a child of
// the manager's object, to the finish line).
#pragma once

namespace gpr {

class ControlsHint;
class GameManager;
class Pause;
class Scene;
class SettingsLoader;
class UiController;

// The run's coin counter beside the timer.
inline constexpr const char* kRunCoinsText = "RunCoins";
// The first-run hint of level 1.
inline constexpr const char* kControlsHintObject = "ControlsHintView";

struct LevelUi {
    GameManager* gameManager = nullptr;
    UiController* uiController = nullptr;
    Pause* pause = nullptr;
    SettingsLoader* settingsLoader = nullptr;
    // How to drive, over the play field; the level builder keeps it for level 1 only.
    ControlsHint* controlsHint = nullptr;
};

// Builds them into the scene being built. The level music comes from the template named
// "LevelMusic" when one is registered.
LevelUi BuildLevelUi(Scene& scene);

}  // namespace gpr

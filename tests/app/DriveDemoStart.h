// Starts the drive demo as the game does: its scene and the "ControllerUi" scene it loads.
#pragma once

#include "app/content/ControllerUiScene.h"
#include "app/demos/DriveDemo.h"
#include "platform/scene/Engine.h"

namespace gpr::test {

// Registers both scenes and builds the demo with settings; its first frame is the caller's.
inline void StartDriveDemo(Engine& engine, const DriveDemoSettings& settings = {}) {
    engine.RegisterScene("DriveDemo", -1, [settings](Scene& s) { BuildDriveDemo(s, settings); });
    engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
    engine.LoadSceneNow("DriveDemo");
}

}  // namespace gpr::test

// The game's scene table: every scene the binary can load, registered in one place.
#pragma once

#include "app/CommandLine.h"

namespace gpr {

class Engine;

// Registers every scene with the engine. Options reach the demo scenes (autopilot, car).
void RegisterScenes(Engine& engine, const CommandLine& options);
// Scene the game starts in when --scene is not given.
const char* DefaultSceneName();

}  // namespace gpr

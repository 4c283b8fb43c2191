// The on-screen driving controls, loaded on top of a level or demo scene: gas, brake and the
// two tilt buttons bound to CarInput (and to keys, so a keyboard drives through the same
// buttons) under one "Controller" parent, a pause button that pauses the level, and the
// distance display (a slider the level's display advances).
#pragma once

#include "level/ControlButtons.h"
#include "level/UiController.h"

namespace gpr {

class Scene;

// Names the level wiring looks the pieces up by.
inline constexpr const char* kPauseButton = kPauseButtonObject;
inline constexpr const char* kDistanceDisplay = kDistanceObject;

void BuildControllerUi(Scene& scene);

}  // namespace gpr

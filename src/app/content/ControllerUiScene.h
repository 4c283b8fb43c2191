// The on-screen driving controls, loaded on top of a level or demo scene: gas, brake and the
// two tilt buttons bound to CarInput (and to keys, so a keyboard drives through the same
// buttons), a pause button and a distance display for the level's rules to wire.
#pragma once

namespace gpr {

class Scene;

// Names the level wiring looks the pieces up by.
inline constexpr const char* kGasButton = "GasButton";
inline constexpr const char* kBrakeButton = "BrakeButton";
inline constexpr const char* kTiltLeftButton = "TiltLeftButton";
inline constexpr const char* kTiltRightButton = "TiltRightButton";
inline constexpr const char* kPauseButton = "PauseButton";
inline constexpr const char* kDistanceDisplay = "Distance";

void BuildControllerUi(Scene& scene);

}  // namespace gpr

// The names of the on-screen driving buttons: the controls scene names its buttons so, and the
// drivers (the autopilot, the throttle-only driver) press them by these names.
#pragma once

namespace gpr {

inline constexpr const char* kGasButton = "GasButton";
inline constexpr const char* kBrakeButton = "BrakeButton";
inline constexpr const char* kTiltLeftButton = "TiltLeftButton";
inline constexpr const char* kTiltRightButton = "TiltRightButton";

}  // namespace gpr

// The views of the UI view manager a level uses, by category and name.
#pragma once

namespace gpr {

inline constexpr const char* kLevelViewCategory = "General";
inline constexpr const char* kEndView = "CrashedUi";      // end-of-level panel
inline constexpr const char* kPauseView = "SettingMenu";  // pause view

}  // namespace gpr

// The look and sound a level is dressed in: green hills, desert, snow or night. A level file
// may name its theme ("theme": "desert"); without one, level n takes the theme of its place in
// the game (1-3 grass, 4-6 desert, 7-8 snow, 9-10 night).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gpr {

enum class LevelTheme { Grass, Desert, Snow, Night };

inline constexpr int kLevelThemeCount = 4;

// "grass", "desert", "snow", "night".
const char* ThemeName(LevelTheme theme);
std::optional<LevelTheme> ThemeNamed(std::string_view name);
// The theme of level n when its file names none.
LevelTheme DefaultTheme(int level);
// The theme's level music, relative to the data folder.
std::string LevelMusicFile(LevelTheme theme);

}  // namespace gpr

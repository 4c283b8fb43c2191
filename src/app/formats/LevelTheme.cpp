/*
 * Maps themes to names and back, level numbers to default themes, and themes to music paths; the
 * strings in ThemeName serve both the lookup and the file names, so changing one changes which
 * names are accepted and which music file is asked for.
 */
#include "app/formats/LevelTheme.h"

namespace gpr {

const char* ThemeName(LevelTheme theme) {
    switch (theme) {
        case LevelTheme::Grass:
            return "grass";
        case LevelTheme::Desert:
            return "desert";
        case LevelTheme::Snow:
            return "snow";
        case LevelTheme::Night:
            return "night";
    }
    return "grass";
}

// The match is exact: "Desert" or an empty name gives nullopt.
std::optional<LevelTheme> ThemeNamed(std::string_view name) {
    for (LevelTheme t :
         {LevelTheme::Grass, LevelTheme::Desert, LevelTheme::Snow, LevelTheme::Night}) {
        if (name == ThemeName(t))
            return t;
    }
    return std::nullopt;
}

LevelTheme DefaultTheme(int level) {
    if (level <= 3)
        return LevelTheme::Grass;
    if (level <= 6)
        return LevelTheme::Desert;
    if (level <= 8)
        return LevelTheme::Snow;
    return LevelTheme::Night;
}

std::string LevelMusicFile(LevelTheme theme) {
    return std::string("sounds/level_music_") + ThemeName(theme) + ".ogg";
}

}  // namespace gpr

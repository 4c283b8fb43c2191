// What a level's theme looks like: the sky's colours and its layers of distant scenery
// (mountains, mesas, dunes, forests, stars and moon) that scroll at different speeds, the
// light over the world, the colour of the dust the wheels throw up, and the ground textures
// of each theme. Every texture is painted in code the first time it is drawn.
#pragma once

#include <memory>

#include "app/formats/LevelTheme.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace gpr {

class SkyBackdrop;

// Sky colours and three or four layers of scenery for the theme.
void DressSky(SkyBackdrop& sky, LevelTheme theme);
// The light over the world (RenderSettings): day, or a dim blue for the night.
void ApplyThemeLight(LevelTheme theme);
// The dust the wheels throw up on the theme's ground.
Color ThemeDust(LevelTheme theme);

// Ground textures the terrain materials use beside the grass, dirt and rock ones; each tiles.
struct ThemeTextures {
    static std::shared_ptr<Texture> Sand(int size = 128, uint32_t seed = 31);
    static std::shared_ptr<Texture> SandEdge(int size = 64, uint32_t seed = 32);
    static std::shared_ptr<Texture> Sandstone(int size = 128, uint32_t seed = 33);
    static std::shared_ptr<Texture> Snow(int size = 128, uint32_t seed = 34);
    static std::shared_ptr<Texture> SnowEdge(int size = 64, uint32_t seed = 35);
    static std::shared_ptr<Texture> FrozenEarth(int size = 128, uint32_t seed = 36);
};

// The names of the terrain materials of a theme: the top face, the front face and the band
// along the ground line (levelgen writes them into the levels' terrain files).
struct ThemeGround {
    const char* top;
    const char* front;
    const char* cap;
};
ThemeGround GroundOf(LevelTheme theme);

}  // namespace gpr

// The world's sprites in one texture (data/textures/world_atlas.png, painted by tools/artgen):
// the decorations along the road, the pickups and the pieces of the pop a pickup makes. One
// texture, so every sprite of the world draws in the same batch. The layout (which sprite lies
// where, how large it is in the world) is computed here from the table below, the same way for
// the tool that paints the atlas and for the game that draws from it.
#pragma once

#include <memory>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/render/Rect.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

namespace gpr {

enum class WorldSprite {
    Tree,
    Pine,
    SnowPine,
    Cactus,
    Bush,
    Rock,
    Fence,
    Sign,
    StartBanner,
    FinishGate,
    KickerFlag,
    Coin0,  // eight frames of a turning coin, Coin0 face on
    Coin1,
    Coin2,
    Coin3,
    Coin4,
    Coin5,
    Coin6,
    Coin7,
    Sparkle,
    FuelCan,
    Plus,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Ring,
    Count
};

inline constexpr int kWorldSpriteCount = static_cast<int>(WorldSprite::Count);
inline constexpr int kCoinFrames = 8;
inline constexpr int kAtlasSize = 1024;                                // pixels, square
inline constexpr const char* kAtlasFile = "textures/world_atlas.png";  // in the data folder

struct WorldSpriteInfo {
    const char* name;
    Vector2 size;         // world units
    Vector2 pivot;        // fraction of the size; decorations stand on their foot (x, 0)
    float pixelsPerUnit;  // resolution painted at
};

const WorldSpriteInfo& SpriteInfo(WorldSprite s);
// Pixels of the sprite's picture in the atlas (bottom-left origin), with a clear margin round
// it that keeps neighbours from bleeding in when the texture is filtered.
Rect AtlasRect(WorldSprite s);
// The margin, in pixels.
inline constexpr int kAtlasMargin = 3;

// The atlas texture, read from the data folder the first time a sprite is drawn; a file that
// is missing, too large or of the wrong size is reported once and the sprites are invisible.
const std::shared_ptr<Texture>& WorldAtlasTexture();
// A sprite of the atlas (made once and shared).
std::shared_ptr<Sprite> WorldSpriteOf(WorldSprite s);

}  // namespace gpr

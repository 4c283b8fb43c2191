/*
 * Packs the world's sprites into fixed places in one atlas and loads the picture they are cut
 * from. The size table is turned into pixel rects on first use, and each sprite is made from its
 * rect plus the pivot and resolution of its table row. The texture is deferred, so sprites can be
 * made before the file is read; PaintFromFile supplies the pixels later. Rects, texture and
 * sprites are function-local statics, kept from first use until the program ends.
 */
#include "app/content/WorldAtlas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/assets/AssetFile.h"
#include "platform/assets/DataPath.h"
#include "platform/base/Log.h"

#include <stb_image.h>

namespace gpr {

namespace {

constexpr float kDecor = 64.0f;   // pixels per world unit of the decorations
constexpr float kSmall = 128.0f;  // of the pickups and the pop's pieces

// Indexed by the value of WorldSprite, so the rows must stand in the enum's order. The order and
// sizes also decide the packing: changing a row can move the sprites after it, and the atlas
// picture then has to be painted again to match.
const std::array<WorldSpriteInfo, kWorldSpriteCount> kSprites = {{
    {"Tree", {2.2f, 3.2f}, {0.5f, 0.0f}, kDecor},
    {"Pine", {1.6f, 3.4f}, {0.5f, 0.0f}, kDecor},
    {"SnowPine", {1.6f, 3.4f}, {0.5f, 0.0f}, kDecor},
    {"Cactus", {1.3f, 2.3f}, {0.5f, 0.0f}, kDecor},
    {"Bush", {1.5f, 0.85f}, {0.5f, 0.0f}, kDecor},
    {"Rock", {1.3f, 0.85f}, {0.5f, 0.0f}, kDecor},
    {"Fence", {3.0f, 1.0f}, {0.5f, 0.0f}, kDecor},
    {"Sign", {1.0f, 1.6f}, {0.5f, 0.0f}, kDecor},
    {"StartBanner", {6.0f, 3.6f}, {0.5f, 0.0f}, kDecor},
    {"FinishGate", {6.0f, 4.8f}, {0.5f, 0.0f}, kDecor},
    {"KickerFlag", {0.8f, 2.1f}, {0.25f, 0.0f}, kDecor},
    {"Coin0", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Coin1", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Coin2", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Coin3", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Coin4", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Coin5", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Coin6", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Coin7", {0.6f, 0.6f}, {0.5f, 0.5f}, kSmall},
    {"Sparkle", {0.4f, 0.4f}, {0.5f, 0.5f}, kSmall},
    {"FuelCan", {0.7f, 0.8f}, {0.5f, 0.5f}, kSmall},
    {"Plus", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit0", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit1", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit2", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit3", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit4", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit5", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit6", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit7", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit8", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Digit9", {0.3f, 0.42f}, {0.5f, 0.5f}, kSmall},
    {"Ring", {0.8f, 0.8f}, {0.5f, 0.5f}, kSmall},
}};

// Rows filled left to right in table order, from the atlas's top down.
std::array<Rect, kWorldSpriteCount> Layout() {
    // Tree, for example, is 2.2 x 3.2 units at 64 pixels each, rounded up to 141 x 205, and its
    // cell with both margins is 147 x 211. It starts at the top left, so its rect is (3, 816, 141,
    // 205).
    std::array<Rect, kWorldSpriteCount> out{};
    int x = 0;
    int top = kAtlasSize;
    int rowHeight = 0;
    for (int i = 0; i < kWorldSpriteCount; ++i) {
        const WorldSpriteInfo& s = kSprites[static_cast<size_t>(i)];
        const int w = static_cast<int>(std::ceil(s.size.x * s.pixelsPerUnit)) + 2 * kAtlasMargin;
        const int h = static_cast<int>(std::ceil(s.size.y * s.pixelsPerUnit)) + 2 * kAtlasMargin;
        // StartBanner needs 390 pixels but the first row is filled up to 915, so it opens a new
        // row. The step down is the tallest cell of the finished row, here Pine's 224, which puts
        // the next top at 800.
        if (x + w > kAtlasSize) {
            x = 0;
            top -= rowHeight;
            rowHeight = 0;
        }
        // The margin is taken off again on all sides, so the rect covers the picture alone while x
        // and rowHeight advance by the whole cell.
        out[static_cast<size_t>(i)] = Rect(
            static_cast<float>(x + kAtlasMargin), static_cast<float>(top - h + kAtlasMargin),
            static_cast<float>(w - 2 * kAtlasMargin), static_cast<float>(h - 2 * kAtlasMargin));
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    return out;
}

const std::array<Rect, kWorldSpriteCount>& Rects() {
    static const std::array<Rect, kWorldSpriteCount> rects = Layout();
    return rects;
}

// Twice the 4 MiB that the decoded picture takes at 1024 x 1024 with four bytes a pixel.
constexpr size_t kMaxAtlasFileBytes = 8u << 20;

// Fills the deferred texture. On each failure it logs and returns without calling SetPixels.
void PaintFromFile(Texture& out) {
    const Result<std::string> path = DataDirectory::Resolve(kAtlasFile);
    // A path that did not resolve is passed on as a failed read, so one check below handles both
    // errors.
    Result<std::string> bytes = path ? ReadTextFile(path.value(), kMaxAtlasFileBytes)
                                     : Result<std::string>::Fail(path.error());
    if (!bytes) {
        Log::Error(bytes.error() + "; the world's sprites are not drawn");
        return;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    // The final 4 asks for four bytes per pixel whatever the file holds; channels receives the
    // file's own count and is not used further.
    stbi_uc* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.value().data()),
                              static_cast<int>(bytes.value().size()), &w, &h, &channels, 4);
    // The size must match exactly, because the rects are computed for kAtlasSize and would cut out
    // the wrong pixels of another picture. Freeing is also right when decoding failed, as
    // stb_image accepts null there.
    if (data == nullptr || w != kAtlasSize || h != kAtlasSize) {
        Log::Error(path.value() + ": not a " + std::to_string(kAtlasSize) + " x " +
                   std::to_string(kAtlasSize) + " PNG image; the world's sprites are not drawn");
        stbi_image_free(data);
        return;
    }
    // The file's top row first; textures keep the bottom row first.
    const size_t row = static_cast<size_t>(w) * 4;
    // A row is 4096 bytes, so the file's row 0 lands at byte 1023 * 4096 = 4190208 and its row
    // 1023 at byte 0.
    std::vector<uint8_t> px(row * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::copy(data + static_cast<size_t>(y) * row, data + static_cast<size_t>(y + 1) * row,
                  px.begin() + static_cast<long>(static_cast<size_t>(h - 1 - y) * row));
    stbi_image_free(data);
    out.SetPixels(std::move(px));
}

}  // namespace

// Count is not a valid argument here or in AtlasRect: the index is not checked.
const WorldSpriteInfo& SpriteInfo(WorldSprite s) {
    return kSprites[static_cast<size_t>(s)];
}

Rect AtlasRect(WorldSprite s) {
    return Rects()[static_cast<size_t>(s)];
}

const std::shared_ptr<Texture>& WorldAtlasTexture() {
    static const std::shared_ptr<Texture> atlas = [] {
        auto t = Texture::Deferred(kAtlasSize, kAtlasSize, PaintFromFile);
        t->name = "WorldAtlas";
        t->filterMode = FilterMode::Bilinear;
        // Clamping keeps samples at the atlas's border from wrapping round to the opposite edge.
        t->SetWrapMode(TextureWrapMode::Clamp);
        return t;
    }();
    return atlas;
}

std::shared_ptr<Sprite> WorldSpriteOf(WorldSprite s) {
    // One slot per sprite, filled on the first request. The array holds a reference of its own, so
    // a sprite stays alive when its users let go of it.
    static std::array<std::shared_ptr<Sprite>, kWorldSpriteCount> made;
    auto& sprite = made[static_cast<size_t>(s)];
    if (!sprite) {
        const WorldSpriteInfo& info = SpriteInfo(s);
        // The pixels per unit bring the rect back to world size: Tree's 141 pixels at 64 per unit
        // span about 2.2 units.
        sprite = Sprite::Create(WorldAtlasTexture(), AtlasRect(s), info.pivot, info.pixelsPerUnit);
        sprite->name = info.name;
    }
    return sprite;
}

}  // namespace gpr

#include "tools/artgen/WorldArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/content/WorldAtlas.h"
#include "platform/assets/DataPath.h"

namespace gpr::artgen {
namespace {

// data/textures/world_atlas.png is what the painter makes now (gpr_artgen data/textures, if
// not): every pixel within a step of rounding.
TEST(WorldArtTest, TheShippedAtlasIsThePaintersAndEverySpriteIsDrawn) {
    DataDirectory::Set(GPR_DATA_DIR);
    const auto& shipped = WorldAtlasTexture();
    ASSERT_EQ(shipped->width(), kAtlasSize);
    const auto painted = PaintWorldAtlas();
    int worst = 0;
    for (size_t i = 0; i < shipped->pixels().size(); ++i)
        worst = std::max(worst, std::abs(shipped->pixels()[i] - painted->pixels()[i]));
    EXPECT_LE(worst, 2) << "run gpr_artgen data/textures";
    for (int i = 0; i < kWorldSpriteCount; ++i) {
        const auto s = static_cast<WorldSprite>(i);
        const Rect r = AtlasRect(s);
        SCOPED_TRACE(SpriteInfo(s).name);
        // Inside the atlas, apart from every other sprite, and painted.
        ASSERT_GE(r.x, 0.0f);
        ASSERT_GE(r.y, 0.0f);
        ASSERT_LE(r.xMax(), static_cast<float>(kAtlasSize));
        ASSERT_LE(r.yMax(), static_cast<float>(kAtlasSize));
        for (int j = 0; j < i; ++j) {
            const Rect o = AtlasRect(static_cast<WorldSprite>(j));
            EXPECT_TRUE(r.xMax() <= o.x || o.xMax() <= r.x || r.yMax() <= o.y || o.yMax() <= r.y)
                << "overlaps " << SpriteInfo(static_cast<WorldSprite>(j)).name;
        }
        int opaque = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x)
                opaque += painted->GetPixel(x, y).a > 0.5f ? 1 : 0;
        EXPECT_GT(opaque, static_cast<int>(r.width * r.height * 0.04f));
        // The margin stays clear, so no neighbour bleeds in when the atlas is filtered.
        EXPECT_EQ(painted->GetPixel(static_cast<int>(r.x) - 1, static_cast<int>(r.y) - 1).a, 0.0f);
    }
}

}  // namespace
}  // namespace gpr::artgen

#include "app/content/ThemeScenery.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/render/Material.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

// Each theme dresses the sky in layers at three or more depths (parallax), each a painted
// picture, and its own colours; night darkens the world and the others leave it lit.
TEST(ThemeSceneryTest, EveryThemeHasLayersAtSeveralDepthsAndItsOwnLight) {
    Engine engine;
    std::set<std::tuple<float, float, float>> tops;
    for (LevelTheme theme :
         {LevelTheme::Grass, LevelTheme::Desert, LevelTheme::Snow, LevelTheme::Night}) {
        SCOPED_TRACE(ThemeName(theme));
        SkyBackdrop& sky = *SceneObject::Create("Sky")->AddComponent<SkyBackdrop>();
        DressSky(sky, theme);
        EXPECT_TRUE(tops.insert({sky.topColor.r, sky.topColor.g, sky.topColor.b}).second);
        std::set<float> depths;
        for (const SkyLayer& layer : sky.layers) {
            ASSERT_NE(layer.texture, nullptr);
            depths.insert(layer.parallax);
            int painted = 0;
            for (int y = 0; y < layer.texture->height(); y += 4)
                for (int x = 0; x < layer.texture->width(); x += 4)
                    painted += layer.texture->GetPixel(x, y).a > 0.5f ? 1 : 0;
            EXPECT_GT(painted, 0) << layer.texture->name;
        }
        EXPECT_GE(depths.size(), 3u);
        ApplyThemeLight(theme);
        const Color tint = RenderSettings::worldTint;
        if (theme == LevelTheme::Night)
            EXPECT_LT(tint.r + tint.g + tint.b, 2.2f);
        else
            EXPECT_GT(tint.r + tint.g + tint.b, 2.8f);
    }
    RenderSettings::Reset();
}

}  // namespace
}  // namespace gpr

// The UI drawn by the OpenGL backend on a real window: images land on their rectangles and
// text shows real glyphs (Xvfb under ./test, SDL's offscreen driver without a display).
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/GlTestWindow.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiSystem.h"

// Under the sanitizers: SDL's window start-up (D-Bus) and the GL driver, unloaded before exit,
// keep allocations that the leak checker would blame on this program. The same UI code runs
// leak-checked in platform_ui_tests.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace gpr {
namespace {

class UiGlTest : public GlApiTest {
  protected:
    void SetUp() override {
        GlApiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        auto list = FontList::Load(FontList::DefaultPath());
        ASSERT_TRUE(list.ok()) << list.error();
        auto ttf = MakeTtfFontBackend(list.value());
        ASSERT_TRUE(ttf.ok()) << ttf.error();
        engine.AddSystem(std::make_unique<UiSystem>(std::move(ttf).value()));
        Camera* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
        cam->backgroundColor = Color::black();
    }
};

TEST_P(UiGlTest, ImagesAndTextAppearWhereTheyAreLaidOut) {
    Canvas* canvas = CreateCanvas("Canvas");
    UiRect* box = CreateUiObject("box", canvas->sceneObject());
    box->Place({0, 1}, {20, -20}, {200, 100}, {0, 1});  // pinned to the top-left corner
    box->sceneObject().AddComponent<Image>()->color = Color(1, 0, 0, 1);
    UiRect* icon = CreateUiObject("icon", canvas->sceneObject());
    icon->Place({1, 0}, {-60, 60}, {64, 64});
    auto* img = icon->sceneObject().AddComponent<Image>();
    img->sprite = UiSprites::Icon(UiIcon::Coin);
    UiRect* label = CreateUiObject("label", canvas->sceneObject());
    label->Place({0.5f, 0.5f}, {0, 0}, {600, 100});
    auto* text = label->sceneObject().AddComponent<Text>();
    text->text = "LEVEL COMPLETED";
    text->fontSize = 48;
    text->font = kBoldFont;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(0, 1, 0, 1);

    auto shot = RunAndCapture(3);
    ASSERT_NE(shot, nullptr);
    // 640 x 360 against 1280 x 720: half scale.
    ASSERT_EQ(shot->width(), Screen::width());
    const float s = canvas->scaleFactor();
    int x0, y0, x1, y1;
    ASSERT_TRUE(Extent(
        *shot, [](const Color& c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; }, x0, y0, x1,
        y1));
    EXPECT_NEAR(x0, 20 * s, 1.5);
    EXPECT_NEAR(x1 + 1, (20 + 200) * s, 1.5);
    EXPECT_NEAR(y1 + 1, shot->height() - 20 * s, 1.5);
    EXPECT_NEAR(y0, shot->height() - 120 * s, 1.5);

    ASSERT_TRUE(Extent(
        *shot, [](const Color& c) { return c.g > 0.8f && c.r < 0.3f && c.b < 0.3f; }, x0, y0, x1,
        y1));
    Rect r = label->screenRect();
    EXPECT_GT(x1 - x0, r.width * 0.5f) << "a line of glyphs across the middle";
    EXPECT_NEAR((x0 + x1) / 2.0f, r.center().x, 3.0f) << "centred";
    EXPECT_NEAR((y0 + y1) / 2.0f, r.center().y, 6.0f);

    Rect coin = icon->screenRect();
    Color gold =
        shot->GetPixel(static_cast<int>(coin.center().x), static_cast<int>(coin.center().y));
    EXPECT_GT(gold.r, 0.8f);
    EXPECT_GT(gold.g, 0.6f);
    EXPECT_LT(gold.b, 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiGlTest, GlApis(), GlApiName);

}  // namespace
}  // namespace gpr

/*
 * Checks the quads that images add to an overlay batch, and the generated sprites they can show.
 * The drawing tests place widgets, set an image's fields, draw into a fresh batch and read back
 * corners, colours and textures. Widget sizes are canvas units but quad corners are screen pixels,
 * so the expected numbers carry the canvas scale.
 */
#include <set>

#include "UiTestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSprites.h"

namespace gpr {
namespace {

using ImageTest = UiTest;

// Alpha is the last of four bytes per pixel, so the walk starts at index 3. The cut at 200 leaves
// out soft edges.
int Opaque(const Texture& t) {
    int n = 0;
    for (size_t i = 3; i < t.pixels().size(); i += 4)
        n += t.pixels()[i] > 200 ? 1 : 0;
    return n;
}

TEST_F(ImageTest, SetNativeSizeTakesTheSpritesPixelSize) {
    auto tex = std::make_shared<Texture>(64, 32, Color::white());
    UiRect* rt = Widget("icon", root(), {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto* img = rt->sceneObject().AddComponent<Image>();
    img->sprite = Sprite::Create(tex, Rect(0, 0, 48, 32));
    img->SetNativeSize();
    EXPECT_EQ(rt->size(), Vector2(48, 32));
    // At 200 pixels per unit the size halves: 64 * 100 / 200 = 32 and 32 * 100 / 200 = 16.
    img->sprite = Sprite::Create(tex, Rect(0, 0, 64, 32), {0.5f, 0.5f}, 200.0f);
    img->SetNativeSize();
    EXPECT_EQ(rt->size(), Vector2(32, 16)) << "denser sprites come out smaller";

    UiRect* bar = CreateUiObject("bar", root());
    bar->SetAnchors({0, 0.5f}, {1, 0.5f});  // stretched across: the width comes from anchors
    auto* barImg = bar->sceneObject().AddComponent<Image>();
    barImg->sprite = Sprite::Create(tex);
    barImg->SetNativeSize();
    EXPECT_EQ(bar->size(), Vector2(64, 32));
}

TEST_F(ImageTest, ImagesDrawTheirSpriteOrColourWithTheGroupsAlpha) {
    UiRect* panel = Widget("panel", root(), {0.5f, 0.5f}, {0, 0}, {300, 200});
    auto* group = panel->sceneObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    auto* bg = panel->sceneObject().AddComponent<Image>();
    bg->color = Color(0, 0, 0, 0.8f);
    UiRect* lockRt = Widget("lock", panel->sceneObject(), {0.5f, 0.5f}, {0, 0}, {64, 64});
    auto* lock = lockRt->sceneObject().AddComponent<Image>();
    lock->sprite = UiSprites::Icon(UiIcon::Lock);
    UiRect* hidden = Widget("none", panel->sceneObject(), {0.5f, 0.5f}, {0, 0}, {64, 64});
    hidden->sceneObject().AddComponent<Image>()->color = Color::clear();  // "no sprite, clear"

    Screen::SetSize(1920, 1080);
    OverlayBatch batch;
    ui().Draw(batch);
    ASSERT_EQ(batch.quads().size(), 2u) << "the fully transparent image draws nothing";
    const OverlayQuad& back = batch.quads()[0];
    EXPECT_EQ(back.texture, nullptr);
    // Alphas multiply down the tree: 0.8 of the image times 0.5 of the group gives 0.4.
    EXPECT_FLOAT_EQ(back.corners[0].color.a, 0.4f);
    // At 1.5 pixels per unit the 300 x 200 panel reaches 225 pixels sideways and 150 up from the
    // screen's centre at (960, 540).
    EXPECT_NEAR(back.corners[0].position.x, 960 - 225, 0.01f);
    EXPECT_NEAR(back.corners[2].position.y, 540 + 150, 0.01f);
    const OverlayQuad& icon = batch.quads()[1];
    EXPECT_EQ(icon.texture, lock->sprite->texture());
    EXPECT_FLOAT_EQ(icon.corners[0].color.a, 0.5f);
    EXPECT_NEAR(icon.corners[1].position.x - icon.corners[0].position.x, 96, 0.01f);
}

TEST_F(ImageTest, EveryGeneratedSpriteHasAShape) {
    std::set<std::vector<uint8_t>> seen;
    // Counts up to Dot, so an icon placed after it in the enum would go untested.
    for (int i = 0; i <= static_cast<int>(UiIcon::Dot); ++i) {
        auto s = UiSprites::Icon(static_cast<UiIcon>(i), 64);
        const Texture& t = *s->texture();
        int opaque = Opaque(t);
        // Of 4096 pixels, more than 204 and fewer than 3686 must be opaque, which rules out both
        // empty and solid images.
        EXPECT_GT(opaque, 64 * 64 / 20) << "icon " << i;
        EXPECT_LT(opaque, 64 * 64 * 9 / 10) << "icon " << i << " is not a filled square";
        EXPECT_TRUE(seen.insert(t.pixels()).second) << "icon " << i << " looks like another";
        EXPECT_EQ(UiSprites::Icon(static_cast<UiIcon>(i), 64), s) << "made once";
    }
    auto button = UiSprites::Button();
    EXPECT_GT(button->borderLeft, 0.0f);
    EXPECT_EQ(button->texture()->GetPixel(0, 0).a, 0.0f) << "rounded corners";
    Color mid = button->texture()->GetPixel(button->texture()->width() / 2,
                                            button->texture()->height() / 2);
    EXPECT_EQ(mid.a, 1.0f);
    EXPECT_GT(UiSprites::Panel()->borderTop, 0.0f);
    EXPECT_EQ(UiSprites::Circle(24)->texture()->width(), 24);
}

TEST_F(ImageTest, SlicedAndFilledImagesDrawTheirParts) {
    UiRect* rt = Widget("btn", root(), {0.5f, 0.5f}, {0, 0}, {300, 100});
    auto* img = rt->sceneObject().AddComponent<Image>();
    img->sprite = UiSprites::Button();
    img->type = Image::Type::Sliced;
    OverlayBatch batch;
    ui().Draw(batch);
    EXPECT_EQ(batch.quads().size(), 9u);
    // Changing the type is enough to draw the same image as one quad instead of nine, cut to a
    // quarter of its width: 300 * 0.25 = 75.
    img->type = Image::Type::Filled;
    img->fillAmount = 0.25f;
    OverlayBatch filled;
    ui().Draw(filled);
    ASSERT_EQ(filled.quads().size(), 1u);
    EXPECT_NEAR(filled.quads()[0].corners[1].position.x - filled.quads()[0].corners[0].position.x,
                75, 0.01f);
}

}  // namespace
}  // namespace gpr

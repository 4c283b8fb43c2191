/*
 * Checks where widgets land on screen, how the canvas scale follows the screen size, and which
 * image a point hits. A rectangle comes from anchors as fractions of the parent plus offset, size
 * and pivot in canvas units, times the scale, with y growing upwards. The tests change the screen
 * or a widget, run a layout or frame where needed, then compare pixel rectangles and raycast
 * results. The reference size is 1280 x 720, where one unit is one pixel.
 */
#include <cmath>

#include "UiTestFixture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace gpr {
namespace {

using RectLayoutTest = UiTest;

void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

TEST_F(RectLayoutTest, AnchoredWidgetsAreHitWhereTheyAreAtEverySizeAndAspect) {
    Image* bottomLeft =
        Widget("bl", root(), {0, 0}, {100, 80}, {160, 100})->sceneObject().AddComponent<Image>();
    Image* topRight =
        Widget("tr", root(), {1, 1}, {-100, -120}, {160, 100})->sceneObject().AddComponent<Image>();
    Image* centre = Widget("c", root(), {0.5f, 0.5f}, {40, -30}, {200, 120})
                        ->sceneObject()
                        .AddComponent<Image>();
    // Anchored to both top corners, so its width is the parent's less 40, and the pivot on the top
    // edge lets its 60 units hang down. topRight begins 70 units below the top, so the two never
    // overlap and each raycast has one right answer.
    UiRect* barRt = CreateUiObject("bar", root());
    barRt->SetAnchors({0, 1}, {1, 1});
    barRt->SetPivot({0.5f, 1});
    barRt->SetSizeDelta({-40, 60});
    Image* bar = barRt->sceneObject().AddComponent<Image>();

    struct Screen_ {
        int w, h;
    };
    for (Screen_ sc : {Screen_{1280, 720}, Screen_{1920, 1080}, Screen_{2400, 1080},
                       Screen_{1024, 768}, Screen_{720, 1280}}) {
        Screen::SetSize(sc.w, sc.h);
        const float W = static_cast<float>(sc.w);
        const float H = static_cast<float>(sc.h);
        // Half width, half height: the geometric blend of the two ratios.
        const float s = std::sqrt(W / 1280.0f * H / 720.0f);
        // For 2400 x 1080 the ratios are 1.875 and 1.5, and the scale is sqrt(1.875 * 1.5), about
        // 1.677.
        ASSERT_NEAR(canvas->scaleFactor(), s, 1e-4f);
        ui().Layout();
        struct Expect {
            Image* image;
            Rect px;
        };
        // With a centred pivot the near edge is the offset less half the size: bottomLeft starts
        // at 100 - 80 = 20 and 80 - 50 = 30 units. topRight and centre do the same sum from the
        // top right corner and the middle.
        const Expect cases[] = {
            {bottomLeft, Rect((100 - 80) * s, (80 - 50) * s, 160 * s, 100 * s)},
            {topRight, Rect(W - (100 + 80) * s, H - (120 + 50) * s, 160 * s, 100 * s)},
            {centre, Rect(W / 2 + (40 - 100) * s, H / 2 + (-30 - 60) * s, 200 * s, 120 * s)},
            {bar, Rect(20 * s, H - 60 * s, W - 40 * s, 60 * s)},
        };
        for (const Expect& c : cases) {
            const std::string& name = c.image->sceneObject().name;
            ExpectRect(c.image->uiRect()->screenRect(), c.px, name.c_str());
            Vector2 mid = c.px.center();
            EXPECT_EQ(ui().Raycast(mid), c.image) << name << " at " << sc.w << "x" << sc.h;
            EXPECT_EQ(ui().Raycast({c.px.xMin() + 1, c.px.yMin() + 1}), c.image) << name;
            EXPECT_EQ(ui().Raycast({c.px.xMax() - 1, c.px.yMax() - 1}), c.image) << name;
            EXPECT_NE(ui().Raycast({c.px.xMin() - 1, mid.y}), c.image) << name;
            EXPECT_NE(ui().Raycast({mid.x, c.px.yMin() - 1}), c.image) << name;
            // The Transform follows: it sits at the pivot, in pixels.
            Vector3 pos = c.image->transform().position();
            Rect r = c.image->uiRect()->screenRect();
            Vector2 pivot = c.image->uiRect()->pivot();
            EXPECT_NEAR(pos.x, r.x + r.width * pivot.x, 0.01f) << name;
            EXPECT_NEAR(pos.y, r.y + r.height * pivot.y, 0.01f) << name;
        }
    }
}

TEST_F(RectLayoutTest, TheCanvasScaleFollowsWidthHeightOrABlend) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // 2560 x 1080 has ratios 2 and 1.5, and match picks between them, 0 for width and 1 for
    // height. At 640 x 720 a match of 0.5 gives sqrt(0.5 * 1) = 0.7071, not the average 0.75.
    const Case cases[] = {
        {2560, 1080, 0.0f, 2.0f}, {2560, 1080, 1.0f, 1.5f},   {640, 720, 0.0f, 0.5f},
        {640, 720, 1.0f, 1.0f},   {640, 720, 0.5f, 0.70711f}, {1280, 720, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h << " " << c.match;
        EXPECT_NEAR(canvas->size().x * c.scale, c.w, 0.01f);
        EXPECT_NEAR(canvas->size().y * c.scale, c.h, 0.01f);
    }
}

// Expanding: the smaller ratio, so the reference rectangle fits inside the canvas whatever the
// screen's shape.
TEST_F(RectLayoutTest, AnExpandingCanvasAlwaysHoldsItsReferenceRectangle) {
    struct Case {
        int w, h;
        float scale;
    };
    // 800 x 600 has ratios 0.625 and 0.833; the smaller makes the canvas 1280 x 960 units, while
    // an even blend would leave it narrower than 1280.
    const Case cases[] = {
        {800, 600, 0.625f}, {1300, 600, 600.0f / 720.0f}, {1280, 720, 1.0f}, {720, 1280, 0.5625f}};
    canvas->expand = true;
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        EXPECT_GE(canvas->size().x + 0.01f, 1280.0f) << c.w << "x" << c.h;
        EXPECT_GE(canvas->size().y + 0.01f, 720.0f) << c.w << "x" << c.h;
    }
}

TEST_F(RectLayoutTest, ChildrenAreLaidOutInTheirParentsRectangleAndScale) {
    UiRect* panel = Widget("panel", root(), {0.5f, 0.5f}, {0, 0}, {400, 300});
    UiRect* corner = CreateUiObject("corner", panel->sceneObject());
    corner->Place({0, 1}, {10, -10}, {50, 40}, {0, 1});  // pinned to the panel's top-left
    UiRect* fill = CreateUiObject("fill", panel->sceneObject());
    // The margins go left, bottom, right, top. The panel spans 440 to 840 and 210 to 510, so the
    // fill starts at (450, 230) and loses 40 in width and 60 in height.
    fill->Stretch(10, 20, 30, 40);
    ui().Layout();
    ExpectRect(corner->screenRect(), Rect(440 + 10, 510 - 10 - 40, 50, 40), "corner");
    ExpectRect(fill->screenRect(), Rect(450, 230, 400 - 40, 300 - 60), "fill");
    EXPECT_NEAR(fill->size().x, 360, 1e-3f);

    panel->SetSizeDelta({600, 300});  // children follow at once
    ExpectRect(corner->screenRect(), Rect(340 + 10, 510 - 10 - 40, 50, 40), "corner, wider");
    // Scaling about the panel's centre turns its 600 x 300 into 300 x 150 pixels, and the corner's
    // offsets and size halve with it.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    ui().Layout();
    ExpectRect(corner->screenRect(), Rect(640 - 150 + 5, 360 + 75 - 5 - 20, 25, 20), "scaled");
}

TEST_F(RectLayoutTest, MovingTheTransformMovesTheRectangle) {
    UiRect* w = Widget("w", root(), {0.5f, 0.5f}, {0, 0}, {100, 100});
    Image* img = w->sceneObject().AddComponent<Image>();
    Screen::SetSize(1920, 1080);  // 1.5 pixels per canvas unit
    Frame();
    Vector3 p = w->transform().position();
    // The write must be turned into an anchored offset, (30 - 540) / 1.5 = -340 units, or the next
    // layout would put the widget back.
    w->transform().SetPosition(Vector3(p.x, 30, p.z));  // pixels, like a world position write
    EXPECT_NEAR(w->anchoredPosition().y, (30 - 540) / 1.5f, 1e-3f);
    Frame();
    EXPECT_NEAR(w->screenRect().center().y, 30, 1e-3f);
    EXPECT_EQ(ui().Raycast({960, 30}), img);
}

TEST_F(RectLayoutTest, TheFrontMostTargetTakesTheHit) {
    Image* back = Widget("back", root(), {0.5f, 0.5f}, {0, 0}, {400, 400})
                      ->sceneObject()
                      .AddComponent<Image>();
    Image* front = Widget("front", root(), {0.5f, 0.5f}, {0, 0}, {200, 200})
                       ->sceneObject()
                       .AddComponent<Image>();
    Canvas* top = CreateCanvas("Overlay");
    top->sortingOrder = 5;
    Image* onTop = Widget("onTop", top->sceneObject(), {0.5f, 0.5f}, {150, 0}, {100, 100})
                       ->sceneObject()
                       .AddComponent<Image>();
    Frame();
    // x = 790 lies inside back and onTop but beyond front's right edge at 740; x = 490 is over
    // back alone.
    EXPECT_EQ(ui().Raycast({640, 360}), front);
    EXPECT_EQ(ui().Raycast({640 + 150, 360}), onTop) << "a higher canvas is in front";
    EXPECT_EQ(ui().Raycast({640 - 150, 360}), back);

    front->raycastTarget = false;
    Frame();
    EXPECT_EQ(ui().Raycast({640, 360}), back);
    // With its group not blocking, the higher canvas lets the hit through to the canvas below.
    top->sceneObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Frame();
    EXPECT_EQ(ui().Raycast({640 + 150, 360}), back);
    EXPECT_EQ(ui().Raycast({10, 10}), nullptr);
}

TEST_F(RectLayoutTest, AMaskCutsHitsAndDrawingToItsRectangle) {
    UiRect* view = Widget("view", root(), {0.5f, 0.5f}, {0, 0}, {200, 100});
    view->sceneObject().AddComponent<RectMask2D>();
    Image* wide = Widget("wide", view->sceneObject(), {0.5f, 0.5f}, {0, 0}, {600, 100})
                      ->sceneObject()
                      .AddComponent<Image>();
    Frame();
    EXPECT_EQ(ui().Raycast({640, 360}), wide);
    // The image spans 340 to 940, so x = 790 is on it, but the mask ends at 740.
    EXPECT_EQ(ui().Raycast({640 + 150, 360}), nullptr) << "outside the mask";
    OverlayBatch batch;
    ui().Draw(batch);
    // The view has no graphic of its own, so the one quad is the wide image's, carrying the mask's
    // rectangle as its clip.
    ASSERT_EQ(batch.quads().size(), 1u);
    ASSERT_TRUE(batch.quads()[0].clip.has_value());
    ExpectRect(*batch.quads()[0].clip, Rect(540, 310, 200, 100), "clip");
}

}  // namespace
}  // namespace gpr

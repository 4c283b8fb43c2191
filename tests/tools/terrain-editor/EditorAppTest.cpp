// The editor in a real window (run under Xvfb by ./test): the handles drawn over the terrain
// the engine renders, and a drag through the real picking path. A machine where no window
// opens fails these tests; they never pass unrun.
#include "EditorApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "EditorTestFolder.h"
#include "platform/app/Window.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EditableTerrainGenerator.h"

namespace gpr {
namespace {

using test::EditorTestFolder;

class EditorAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Window::Settings s;
        s.width = 1280;
        s.height = 720;
        s.vsync = false;
        s.resizable = false;
        auto opened = Window::Open(s);
        ASSERT_TRUE(opened.ok()) << "no window (run under xvfb-run): " << opened.error();
        window = std::move(opened).value();
        Status gl = AttachWindowRenderer(engine, *window);
        ASSERT_TRUE(gl.ok()) << gl.error();
        app = std::make_unique<EditorApp>(*window, EditorAppSettings{});
        auto doc = TerrainDocument::Open(files.Editable());
        ASSERT_TRUE(doc.ok()) << doc.error();
        app->SetDocument(std::move(doc).value());
    }
    void TearDown() override { app.reset(); }

    // Runs frames; the last one's pixels (bottom row first) once the panels are drawn.
    std::shared_ptr<Texture> Run(int frames) {
        std::shared_ptr<Texture> shot;
        for (int i = 0; i < frames; ++i) {
            app->RunFrame(engine, 1.0f / 60.0f, [&] {
                if (i != frames - 1)
                    return;
                auto px = RenderSystem::Get().CapturePixels();
                EXPECT_TRUE(px.ok()) << px.error();
                if (px)
                    shot = px.value();
            });
        }
        return shot;
    }

    // The colour at a pixel given top-left first, as the editor places its handles.
    static Color At(const Texture& t, Vector2 pixel) {
        int x = static_cast<int>(std::floor(pixel.x));
        int y = static_cast<int>(std::floor(pixel.y));
        return t.GetPixel(x, t.height() - 1 - y);
    }
    static bool Near(const Color& c, EditorColour want) {
        auto close = [](float v, uint8_t w) { return std::fabs(v * 255.0f - w) <= 3.0f; };
        return close(c.r, want.r) && close(c.g, want.g) && close(c.b, want.b);
    }

    Engine engine;  // outlives the window, whose close detaches the renderer
    std::unique_ptr<Window> window;
    std::unique_ptr<EditorApp> app;
    EditorTestFolder files;
};

// Every control point shows its handle in its colour at the place the camera's conversion
// gives: the start green, junctions amber, handles cyan, the selection magenta; the terrain
// the game draws lies under them and the sky above.
TEST_F(EditorAppTest, AScreenshotShowsTheHandles) {
    TerrainDocument& doc = *app->document();
    ASSERT_TRUE(doc.Select(EditorSelection::ControlPoint(4)).ok());
    std::shared_ptr<Texture> shot = Run(4);
    ASSERT_NE(shot, nullptr);
    const std::string png = std::string(GPR_BINARY_DIR) + "/tests/tools/terrain-editor/editor.png";
    ASSERT_TRUE(shot->SavePNG(png).ok());

    ASSERT_EQ(doc.ControlPointCount(), 10);
    int inView = 0;
    for (int i = 0; i < doc.ControlPointCount(); ++i) {
        Vector2 p = app->ControlPointPixel(i);
        ASSERT_GT(p.x, app->panelWidth()) << "point " << i << " is framed beside the panel";
        ASSERT_LT(p.x, 1280.0f);
        ASSERT_GT(p.y, 20.0f);
        ASSERT_LT(p.y, 690.0f);
        ++inView;
        EditorColour want = i == 4       ? kSelectedColour
                            : i == 0     ? kStartColour
                            : i % 3 == 0 ? kJunctionColour
                                         : kHandleColour;
        Color got = At(*shot, p);
        EXPECT_TRUE(Near(got, want))
            << "point " << i << " at (" << p.x << ", " << p.y << ") is (" << got.r * 255 << ", "
            << got.g * 255 << ", " << got.b * 255 << ")";
    }
    EXPECT_EQ(inView, 10);
    // Between the handles: the engine's terrain below the ground line and sky far above it.
    const float groundY = doc.editable()->GetChunkPool()->GetFixedPosition(7.5f).y;
    Vector2 ground = app->view().WorldToPixel({7.5f, groundY - 0.6f, 0.0f});
    Color dirt = At(*shot, ground);
    EXPECT_GT(dirt.r, dirt.b) << "terrain (brown) under the ground line";
    Vector2 sky = app->view().WorldToPixel({7.5f, groundY + 6.0f, 0.0f});
    Color above = At(*shot, sky);
    EXPECT_GT(above.b, above.r) << "sky (blue) above the terrain";
}

// A drag with the pointer picks the junction, moves it through the generator's
// SetControlPoint (its bounds hold) and makes one undo step.
TEST_F(EditorAppTest, DraggingAJunctionMovesItWithinItsBounds) {
    TerrainDocument& doc = *app->document();
    Run(2);
    const Vector3 before = doc.editable()->GetControlPoint(3);
    Vector2 start = app->ControlPointPixel(3);
    const float upp = app->view().UnitsPerPixel();
    // Press on the junction, 3 px off its centre: the grab keeps that offset.
    app->OverridePointer(EditorApp::PointerInput{{start.x + 3.0f, start.y}, false});
    Run(1);
    app->OverridePointer(EditorApp::PointerInput{{start.x + 3.0f, start.y}, true});
    Run(1);
    EXPECT_EQ(doc.selection(), EditorSelection::ControlPoint(3));
    // Up by 40 px in steps, then far right: x stops at 10, where the next junction's handle is.
    for (int k = 1; k <= 4; ++k) {
        app->OverridePointer(EditorApp::PointerInput{{start.x + 3.0f, start.y - 10.0f * k}, true});
        Run(1);
    }
    EXPECT_NEAR(doc.editable()->GetControlPoint(3).y, before.y + 40.0f * upp, 2.0f * upp);
    EXPECT_NEAR(doc.editable()->GetControlPoint(3).x, before.x, 0.5f * upp);
    app->OverridePointer(EditorApp::PointerInput{{start.x + 2000.0f, start.y - 40.0f}, true});
    Run(1);
    EXPECT_EQ(doc.editable()->GetControlPoint(3).x, 10.0f);
    EXPECT_TRUE(doc.inGesture());
    app->OverridePointer(EditorApp::PointerInput{{start.x + 2000.0f, start.y - 40.0f}, false});
    Run(1);
    EXPECT_FALSE(doc.inGesture());
    EXPECT_TRUE(doc.modified());
    ASSERT_TRUE(doc.Undo().ok());
    EXPECT_EQ(doc.editable()->GetControlPoint(3), before);
    EXPECT_FALSE(doc.CanUndo()) << "the whole drag was one step";
    app->OverridePointer(std::nullopt);
}

}  // namespace
}  // namespace gpr

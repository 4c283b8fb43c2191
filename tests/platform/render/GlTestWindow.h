// A fixture with a real window and the OpenGL renderer attached. Under ./test, which starts
// Xvfb and sets GPR_REQUIRE_DISPLAY=1, a test that gets no window on a display fails; elsewhere
// it skips when no window opens at all (SDL's offscreen driver serves when there is no
// display). A window whose renderer cannot start fails them everywhere.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/app/Window.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"

namespace gpr {

// True when a missing display is a failure rather than a reason to skip.
inline bool DisplayRequired() {
    const char* v = std::getenv("GPR_REQUIRE_DISPLAY");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

// The two kinds of context the renderer runs on.
enum class GlApi { Desktop, Es };

inline void PrintTo(GlApi api, std::ostream* os) {
    *os << (api == GlApi::Es ? "OpenGL ES 3.0" : "OpenGL 3.3 core");
}

class GlWindowTest : public ::testing::Test {
  protected:
    void OpenWindow(int width = 640, int height = 360, GlApi api = GlApi::Desktop) {
        if (DisplayRequired()) {
            Status display = Window::CheckDisplay();
            ASSERT_TRUE(display.ok()) << "GPR_REQUIRE_DISPLAY=1: " << display.error();
        }
        Window::Settings s;
        s.width = width;
        s.height = height;
        s.vsync = false;
        s.gles = api == GlApi::Es;
        auto opened = Window::Open(s);
        if (!opened) {
            if (DisplayRequired())
                FAIL() << "GPR_REQUIRE_DISPLAY=1 and no window opens: " << opened.error();
            GTEST_SKIP() << "no window here: " << opened.error();
        }
        window = std::move(opened).value();
        // The context is the kind asked for, not one the driver substituted.
        ASSERT_EQ(window->glVersion().rfind("OpenGL ES 3", 0) == 0, api == GlApi::Es)
            << window->glVersion();
        Status gl = AttachWindowRenderer(engine, *window);
        ASSERT_TRUE(gl.ok()) << gl.error();
    }
    void SetUp() override { OpenWindow(); }

    // Runs frames as the host does (events, frame, present) and returns the last one's pixels.
    std::shared_ptr<Texture> RunAndCapture(int frames, float dt = 1.0f / 60.0f) {
        std::shared_ptr<Texture> shot;
        for (int i = 0; i < frames; ++i) {
            window->PollEvents();
            engine.Frame(dt);
            if (i == frames - 1) {
                auto px = RenderSystem::Get().CapturePixels();
                EXPECT_TRUE(px.ok()) << px.error();
                if (px)
                    shot = px.value();
            }
            window->SwapBuffers();
        }
        return shot;
    }

    // Pixel bounds (inclusive) of the pixels that satisfy a test; false when none does.
    static bool Extent(const Texture& t, const std::function<bool(const Color&)>& match, int& x0,
                       int& y0, int& x1, int& y1) {
        x0 = y0 = 1 << 30;
        x1 = y1 = -1;
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                if (!match(t.GetPixel(x, y)))
                    continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        return x1 >= 0;
    }

    Engine engine;  // declared first: outlives the window, whose close detaches the renderer
    std::unique_ptr<Window> window;
};

// Runs a fixture's tests once on a desktop OpenGL 3.3 core context and once on an OpenGL ES
// 3.0 one (instantiate with GlApis()).
class GlApiTest : public GlWindowTest, public ::testing::WithParamInterface<GlApi> {
  protected:
    void SetUp() override { OpenWindow(640, 360, GetParam()); }
};

inline auto GlApis() {
    return ::testing::Values(GlApi::Desktop, GlApi::Es);
}

inline std::string GlApiName(const ::testing::TestParamInfo<GlApi>& info) {
    return info.param == GlApi::Es ? "Es" : "Desktop";
}

}  // namespace gpr

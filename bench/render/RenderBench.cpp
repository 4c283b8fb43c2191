// Frame cost of the demo scenes (0: the renderer's demo, 1: the endless terrain demo): on a
// real window at 1280x720 (Xvfb or SDL's offscreen driver: software OpenGL), and headless with
// the null backend.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "app/demos/RenderDemo.h"
#include "app/demos/TerrainDemo.h"
#include "platform/app/Window.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

void LoadDemo(Engine& engine, int64_t which) {
    if (which == 1) {
        engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
        engine.LoadSceneNow("TerrainDemo");
    } else {
        engine.RegisterScene("RenderDemo", -1, [](Scene& s) { BuildRenderDemo(s); });
        engine.LoadSceneNow("RenderDemo");
    }
}

void ReportPerFrame(benchmark::State& state, double drawCalls, double triangles) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = drawCalls / frames;
    state.counters["triangles"] = triangles / frames;
}

// One presented frame of the demo: simulate, draw, swap, and wait for the GPU, so the time
// is what a player would see without vsync.
void BM_DemoFrameOpenGL1280x720(benchmark::State& state) {
    Engine engine;
    Window::Settings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.vsync = false;
    settings.resizable = false;
    auto opened = Window::Open(settings);
    if (!opened) {
        state.SkipWithError(("no window: " + opened.error()).c_str());
        return;
    }
    std::unique_ptr<Window> window = std::move(opened).value();
    if (Status gl = AttachWindowRenderer(engine, *window); !gl) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    LoadDemo(engine, state.range(0));
    for (int i = 0; i < 30; ++i) {  // warm-up: uploads, chunk creation
        window->PollEvents();
        engine.Frame(1.0f / 60.0f);
        window->SwapBuffers();
    }
    double draws = 0;
    double tris = 0;
    for (auto _ : state) {
        window->PollEvents();
        engine.Frame(1.0f / 60.0f);
        window->SwapBuffers();
        glFinish();
        const RenderStats& st = RenderSystem::Get().stats();
        draws += st.backend.drawCalls;
        tris += st.backend.triangles;
    }
    ReportPerFrame(state, draws, tris);
}
BENCHMARK(BM_DemoFrameOpenGL1280x720)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->UseRealTime();

// The same scene headless: the frame loop plus culling and sorting, with nothing drawn.
void BM_DemoFrameHeadless(benchmark::State& state) {
    Engine engine;
    LoadDemo(engine, state.range(0));
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0f / 60.0f);
    int renderers = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        renderers += RenderSystem::Get().stats().meshRenderers;
    }
    ReportPerFrame(state, 0, 0);
    state.counters["meshRenderers"] = renderers / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DemoFrameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gpr

// Frame times of the game's own scenes in a 1280x720 window (run under xvfb-run -a: software
// OpenGL): the main menu, levels 1, 5 and 10 and the sandbox, driven by the autopilot. Each frame
// is timed from its input to the GPU having finished it (simulate, draw, swap, glFinish), and the
// run reports its median and 99th percentile with the draw calls and GL state changes per
// frame. --benchmark_repetitions=3 gives the median of three runs (goal: p99 at most 8.3 ms).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/DataPath.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"

namespace gpr {
namespace {

using Clock = std::chrono::steady_clock;

const char* SceneOf(int64_t which) {
    switch (which) {
        case 1:
            return "Level1";
        case 2:
            return "DriveDemo";
        case 3:
            return "Level5";
        case 4:
            return "Level10";
        default:
            return "MainMenu";
    }
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

// range(0): 0 the main menu, 1 level 1, 2 the sandbox, 3 level 5 (desert), 4 level 10 (night).
void BM_SceneFrameTimes1280x720(benchmark::State& state) {
    // The game as a player starts it in a window (fonts, sky, sound), on a store in memory.
    Application::SetHeadless(false);
    Prefs::SetStore(MakeMemoryPrefsStore());
    DataDirectory::Set(GPR_DATA_DIR);
    Random::InitState(7);
    // The engine outlives the window, whose closing frees the GPU objects it holds.
    auto engine = std::make_unique<Engine>();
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
    {
        Engine& game = *engine;
        game.GetOrAddSystem<InputSystem>();
        if (Status gl = AttachWindowRenderer(game, *window); !gl) {
            state.SkipWithError(gl.error().c_str());
            window.reset();
            return;
        }
        CommandLine options;
        options.autopilot = true;
        options.car = 0;
        RegisterScenes(game, options);
        const std::string scene = SceneOf(state.range(0));
        game.LoadSceneNow(scene);
        auto frame = [&] {
            window->PollEvents();
            window->Clear(0.53f, 0.75f, 0.92f);
            game.Frame(1.0f / 60.0f);
            window->SwapBuffers();
            glFinish();
        };
        for (int i = 0; i < 120; ++i)  // both passes of a level's load, uploads, warm caches
            frame();
        std::vector<double> ms;
        double draws = 0;
        double changes = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            frame();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            const BackendStats& st = RenderSystem::Get().stats().backend;
            draws += st.drawCalls;
            changes += st.stateChanges;
        }
        const double frames = static_cast<double>(state.iterations());
        state.counters["p50_ms"] = Percentile(ms, 0.50);
        state.counters["p99_ms"] = Percentile(ms, 0.99);
        state.counters["drawCalls"] = draws / frames;
        state.counters["stateChanges"] = changes / frames;
        if (SceneManager::GetActiveScene().name != scene)
            state.SkipWithError(("the run left " + scene).c_str());
    }
    window.reset();
    engine.reset();
    Prefs::SetStore(nullptr);
}
BENCHMARK(BM_SceneFrameTimes1280x720)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace gpr

// A level played headless: level 1 driven by the autopilot from entry to its end panel (the
// rate beside the sandbox frame of bench_drive_demo), and the level entry alone, both passes of
// the reload flag's double load up to the first frame with the on-screen controls.
#include <benchmark/benchmark.h>

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelRun.h"
#include "app/content/LevelScene.h"
#include "platform/app/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

// One iteration is one whole run of level 1 (entry, drive, finish, panel).
void BM_Level1Autopilot(benchmark::State& state) {
    long frames = 0;
    bool finished = true;
    for (auto _ : state) {
        LevelRunOptions o;
        o.level = 1;
        o.car = static_cast<int>(state.range(0));
        o.seed = 7;
        o.maxFrames = 60L * 60 * 5;
        LevelRunResult r = RunLevelHeadless(o);
        frames += r.frames;
        finished = finished && r.outcome == "finished";
    }
    if (!finished)
        state.SkipWithError("the autopilot did not finish level 1");
    state.counters["frames_per_run"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    // Simulated seconds per wall second: 1/60 s of game time per frame.
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Level1Autopilot)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

bool HasControllerUi(Engine& engine) {
    for (Scene* s : engine.loadedScenes()) {
        if (s->name() == "ControllerUi")
            return true;
    }
    return false;
}

// One iteration enters the level on a fresh store (so both passes run) and plays frames until
// the on-screen controls are there.
void BM_LevelEntry(benchmark::State& state) {
    Application::SetHeadless(true);
    const int level = static_cast<int>(state.range(0));
    Engine engine;
    engine.GetOrAddSystem<InputSystem>();
    engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
    if (RegisterLevels(engine, {}) != kLevelCount) {
        state.SkipWithError("a level did not read");
        return;
    }
    engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
    engine.RegisterScene("Other", -1, [](Scene&) {});
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadSceneNow("Other");
        PlayerPrefs::SetStore(MakeMemoryPrefsStore());
        state.ResumeTiming();
        engine.LoadSceneNow(LevelSceneName(level));
        int n = 0;
        while (!HasControllerUi(engine) && n < 60) {
            engine.Frame(1.0f / 60.0f);
            ++n;
        }
        frames += n;
        if (n == 60) {
            state.SkipWithError("no on-screen controls after 60 frames");
            break;
        }
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_LevelEntry)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace gpr

// A level played headless: level 1 driven by the autopilot from entry to its end panel (the
// rate beside the sandbox frame of bench_drive_demo), its frames while it drives, and the level
// entry alone, both passes of the reload flag's double load up to the first frame with the
// on-screen controls.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelScene.h"
#include "app/harness/LevelRun.h"
#include "app/replay/RunRecorder.h"
#include "platform/app/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/physics2d/box2d/World2D.h"
#include "platform/prefs/Prefs.h"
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
        finished = finished && r.outcome == RunOutcome::Finished;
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

// A measured frame, apart from the level's entry, so that a profiler can count just these
// (valgrind --tool=callgrind --toggle-collect='*MeasuredLevelFrame*').
[[gnu::noinline]] void MeasuredLevelFrame(Engine& engine) {
    engine.Frame(1.0f / 60.0f);
}

// Level 1's frames while the autopilot drives it, as the game runs it (with the run recorder),
// after the entry's double load; the share of wall time outside Box2D's steps beside them.
void BM_Level1Frame(benchmark::State& state) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    Random::InitState(7);
    {
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.AddSystem(std::make_unique<RunRecorder>("", std::string(GPR_DATA_DIR) + "/cars"));
        LevelSceneSettings settings;
        settings.autopilot = true;
        settings.car = 0;
        RegisterLevels(engine, settings);
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        engine.LoadSceneNow("Level1");
        for (int i = 0; i < 120; ++i)
            engine.Frame(1.0f / 60.0f);
        detail::World2D& world = detail::World2D::Current();
        world.timeSteps = true;
        world.stepSeconds = 0.0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
            MeasuredLevelFrame(engine);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["outside_step"] = 1.0 - world.stepSeconds / wall;
    }
    Prefs::SetStore(nullptr);
}
// Level 1 takes about 3,000 frames to its end panel: every measured frame drives.
BENCHMARK(BM_Level1Frame)->Iterations(2700)->Unit(benchmark::kMicrosecond);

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
    RegisterLevels(engine, {});
    if (!engine.SceneLoadable(LevelSceneName(level))) {
        state.SkipWithError("the level did not read");
        return;
    }
    engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
    engine.RegisterScene("Other", -1, [](Scene&) {});
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine.LoadSceneNow("Other");
        Prefs::SetStore(MakeMemoryPrefsStore());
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
    Prefs::SetStore(nullptr);
}
BENCHMARK(BM_LevelEntry)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace gpr

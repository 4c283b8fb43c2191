// The whole headless frame of the drivable sandbox with the autopilot (components, physics,
// terrain growth, the null renderer), beside its yardstick: a plain Box2D program stepping the
// same bodies and joints as car 0 (body, two wheels on sprung wheel joints, a torso and a head
// on limited hinges) over a 1,000-point ground chain at 50 steps a second, with no engine.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "PlainRig.h"
#include "app/content/ControllerUiScene.h"
#include "app/demos/DriveDemo.h"
#include "app/demos/TerrainDemo.h"
#include "platform/app/Application.h"
#include "platform/math/Random.h"
#include "platform/physics2d/box2d/World2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

using Clock = std::chrono::steady_clock;
using bench::Rig;

// One simulated second of the plain rig: 50 steps. range(0): which of the sandbox's sensors;
// range(1): with its ground in strips of their own.
void BM_PlainBox2DRigSimSecond(benchmark::State& state) {
    Rig rig(static_cast<int>(state.range(0)), state.range(1) != 0);
    int n = 0;
    for (int i = 0; i < 100; ++i)
        rig.Step(n++);
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            rig.Step(n++);
    }
    state.counters["contacts"] = static_cast<double>(rig.world.GetContactCount());
}
BENCHMARK(BM_PlainBox2DRigSimSecond)
    ->ArgNames({"sensors", "strips"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

// A sandbox engine with the autopilot driving car `car` over terrain seeded by 1.
struct Sandbox {
    explicit Sandbox(int car) {
        Application::SetHeadless(true);
        Prefs::SetStore(MakeMemoryPrefsStore());
        Random::InitState(1);
        engine.GetOrAddSystem<RenderSystem>();
        DriveDemoSettings settings;
        settings.autopilot = true;
        settings.car = car;
        engine.RegisterScene("DriveDemo", -1,
                             [settings](Scene& s) { BuildDriveDemo(s, settings); });
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        engine.LoadSceneNow("DriveDemo");
    }
    ~Sandbox() { Prefs::SetStore(nullptr); }
    Engine engine;
};

// One simulated second of the sandbox (60 frames of 1/60 s) against one of the plain rig,
// taken in turn so that both see the same machine (a shared one drifts by tens of percent
// within seconds), and the sandbox's share of time outside Box2D's steps.
void BM_DriveDemoSimSecond(benchmark::State& state) {
    Sandbox sandbox(0);
    for (int i = 0; i < 60; ++i)
        sandbox.engine.Frame(1.0f / 60.0f);  // settle and start driving
    Rig rig;
    int n = 0;
    for (int i = 0; i < 100; ++i)
        rig.Step(n++);
    std::chrono::duration<double> game{};
    std::chrono::duration<double> plain{};
    detail::World2D& world = detail::World2D::Current();
    world.timeSteps = true;
    world.stepSeconds = 0.0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < 60; ++i)
            sandbox.engine.Frame(1.0f / 60.0f);
        auto mid = Clock::now();
        for (int i = 0; i < 50; ++i)
            rig.Step(n++);
        plain += Clock::now() - mid;
        game += mid - start;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["sandbox_us"] = game.count() / iterations * 1e6;
    state.counters["plain_rig_us"] = plain.count() / iterations * 1e6;
    state.counters["x_plain_rig"] = game.count() / plain.count();
    // The engine's share: the sandbox's time outside Box2D's steps (the world's own contact
    // callbacks run inside them).
    state.counters["outside_step"] = 1.0 - world.stepSeconds / game.count();
}
BENCHMARK(BM_DriveDemoSimSecond)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// An hour of simulated time, headless, frame by frame: the first and the last minute's cost
// and the process's peak memory (run one alone for a clean peak: --benchmark_filter=Hour/0).
template <typename Run>
void HourOf(benchmark::State& state, Run& run) {
    std::chrono::duration<double> first{};
    std::chrono::duration<double> last{};
    constexpr int kMinute = 60 * 60;
    for (int m = 0; m < 60; ++m) {
        auto start = Clock::now();
        for (int i = 0; i < kMinute; ++i)
            run.engine.Frame(1.0f / 60.0f);
        if (m == 0)
            first = Clock::now() - start;
        if (m == 59)
            last = Clock::now() - start;
    }
    state.counters["first_min_ms"] = first.count() * 1e3;
    state.counters["last_min_ms"] = last.count() * 1e3;
    state.counters["last_over_first"] = last.count() / first.count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The terrain demo: a camera moving right at constant speed over endless terrain.
struct TerrainRun {
    TerrainRun() {
        Application::SetHeadless(true);
        Random::InitState(1);
        engine.GetOrAddSystem<RenderSystem>();
        engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
        engine.LoadSceneNow("TerrainDemo");
    }
    Engine engine;
};

// range(0): 0 the sandbox with the autopilot, 1 the terrain demo.
void BM_Hour(benchmark::State& state) {
    for (auto _ : state) {
        if (state.range(0) == 0) {
            Sandbox run(0);
            HourOf(state, run);
        } else {
            TerrainRun run;
            HourOf(state, run);
        }
    }
}
BENCHMARK(BM_Hour)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// A measured frame, apart from the settling ones, so that a profiler can count just these
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(Engine& engine) {
    engine.Frame(1.0f / 60.0f);
}

void BM_DriveDemoFrame(benchmark::State& state) {
    Sandbox sandbox(static_cast<int>(state.range(0)));
    for (int i = 0; i < 60; ++i)
        sandbox.engine.Frame(1.0f / 60.0f);  // settle and start driving
    long frames = 0;
    for (auto _ : state) {
        MeasuredFrame(sandbox.engine);
        ++frames;
    }
    // Simulated seconds per wall second: 1/60 s of game time per frame.
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriveDemoFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace gpr

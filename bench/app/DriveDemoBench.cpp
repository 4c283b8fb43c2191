// The whole headless frame of the drivable sandbox with the autopilot: components, physics,
// terrain growth and the null renderer.
#include <benchmark/benchmark.h>

#include "app/content/ControllerUiScene.h"
#include "app/demos/DriveDemo.h"
#include "platform/app/Application.h"
#include "platform/math/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

void BM_DriveDemoFrame(benchmark::State& state) {
    Application::SetHeadless(true);
    PlayerPrefs::SetStore(MakeMemoryPrefsStore());
    Random::InitState(1);
    Engine engine;
    engine.GetOrAddSystem<RenderSystem>();
    DriveDemoSettings settings;
    settings.autopilot = true;
    settings.car = static_cast<int>(state.range(0));
    engine.RegisterScene("DriveDemo", -1, [settings](Scene& s) { BuildDriveDemo(s, settings); });
    engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
    engine.LoadSceneNow("DriveDemo");
    for (int i = 0; i < 60; ++i)
        engine.Frame(1.0f / 60.0f);  // settle and start driving
    long frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    // Simulated seconds per wall second: 1/60 s of game time per frame.
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(frames) / 60.0, benchmark::Counter::kIsRate);
    PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_DriveDemoFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace gpr

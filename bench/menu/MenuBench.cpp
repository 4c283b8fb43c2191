// The menu: one frame of the car chooser dragging and snapping, and the scripted road from the
// menu to the first frame of level 1. The start to the menu's first frame is timed as whole
// processes (StartBench.cpp).
#include <benchmark/benchmark.h>

#include <memory>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/ScriptDriver.h"
#include "app/content/MenuScene.h"
#include "menu/ScrollSnapRect.h"
#include "platform/app/Application.h"
#include "platform/assets/DataPath.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "save/PrefKeys.h"

namespace gpr {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game's scene table in a headless engine on a store in memory.
std::unique_ptr<Engine> MakeGame() {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    DataDirectory::Set(GPR_DATA_DIR);
    auto engine = std::make_unique<Engine>();
    engine->GetOrAddSystem<InputSystem>();
    engine->GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
    engine->AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
    Screen::SetSize(1280, 720);
    RegisterScenes(*engine, CommandLine{});
    return engine;
}

// A finger drags the chooser's content a little each frame, lets go every 20 frames and the
// page snaps: the frame the menu runs while the player pages through the cars.
void BM_ChooserDragAndSnapFrame(benchmark::State& state) {
    auto engine = MakeGame();
    engine->LoadSceneNow(kMainMenuScene);
    for (int i = 0; i < 5; ++i)
        engine->Frame(kFrame);
    SceneObject* chooser = SceneObject::Find(kCarChooserObject);
    const Rect r = chooser->GetComponent<UiRect>()->screenRect();
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    UiSystem& ui = UiSystem::Get();
    long frame = 0;
    float direction = -1.0f;
    for (auto _ : state) {
        const long step = frame % 40;
        if (step == 0) {
            ui.Submit(UiInputEvent::Down(5, centre));
        } else if (step < 20) {
            ui.Submit(UiInputEvent::Move(5, centre + Vector2(direction * 12.0f * step, 0)));
        } else if (step == 20) {
            ui.Submit(UiInputEvent::Up(5, centre + Vector2(direction * 240.0f, 0)));
            direction = -direction;
        }
        engine->Frame(kFrame);
        ++frame;
    }
    benchmark::DoNotOptimize(save::keys::CarID.Get());
}
BENCHMARK(BM_ChooserDragAndSnapFrame)->Unit(benchmark::kMicrosecond);

// Start the game at the menu, open the level menu, start level 1: until level 1's first
// frame with its controls (after both passes of the double load).
void BM_ScriptedMenuToLevelOne(benchmark::State& state) {
    long frames = 0;
    for (auto _ : state) {
        // A fresh game each time (reading the scene table is not what is measured).
        state.PauseTiming();
        auto engine = MakeGame();
        auto script = ParseUiScript("click PlayButton\nwait 0.3\nclick Level1Button\n", "bench");
        auto& driver =
            engine->AddSystem(std::make_unique<ScriptDriver>(std::move(script).value(), "bench"));
        state.ResumeTiming();
        engine->LoadSceneNow(kMainMenuScene);
        for (int i = 0; i < 60 * 30; ++i) {
            engine->Frame(kFrame);
            ++frames;
            if (SceneManager::GetActiveScene().name == "Level1" &&
                save::keys::Loaded.Get() == save::kLoadedPlaying &&
                SceneObject::Find("PauseButton") != nullptr)
                break;
        }
        if (!driver.error().empty())
            state.SkipWithError(driver.error().c_str());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScriptedMenuToLevelOne)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gpr

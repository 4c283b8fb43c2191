// The end-of-run store writes of a level: the stunt total, the high score, the race total,
// the coin credit (and on a finish the two progress keys), each a durable commit made on the
// main thread, in the SQLite file store the game uses (and the memory store, for the cost
// of the rules alone). One iteration is one end of run; the level is rebuilt untimed between.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/content/LevelUi.h"
#include "level/GameManager.h"
#include "level/Tags.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {
namespace {

enum class Store { File, Memory };
enum class End { Crash, Finish };

void BM_EndOfRunWrites(benchmark::State& state) {
    Application::SetHeadless(true);
    auto store = static_cast<Store>(state.range(0));
    auto end = static_cast<End>(state.range(1));
    std::string dir;
    if (store == Store::File) {
        char pattern[] = "/tmp/gpr-bench-level-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            state.SkipWithError("cannot make a temporary folder");
            return;
        }
        dir = pattern;
        auto opened = OpenSqlitePrefsStore(dir + "/prefs.sqlite");
        if (!opened) {
            state.SkipWithError(opened.error().c_str());
            return;
        }
        Prefs::SetStore(std::move(opened).value());
    } else {
        Prefs::SetStore(MakeMemoryPrefsStore());
    }
    Engine engine;
    int run = 0;
    engine.RegisterScene("Bench", 1, [&run](Scene& s) {
        SceneObject* player = SceneObject::Create("Player");
        player->tag = kPlayerTag;
        player->AddComponent<CarController>();
        LevelUi ui = BuildLevelUi(s);
        ui.gameManager->LevelCompleted = 1;
        ui.gameManager->NextLevelUnlock = 2;
        // A distance that grows run by run, so every run is a new high score.
        auto* slider = SceneObject::Create("Distance")->AddComponent<Slider>();
        slider->SetMaxValue(1e9f);
        slider->SetValue(static_cast<float>(100 + run));
        ui.uiController->DistanceSlider = slider;
    });
    for (auto _ : state) {
        state.PauseTiming();
        ++run;
        save::keys::Loaded.Set(save::kLoadedReloading);  // play the one pass
        engine.LoadSceneNow("Bench");
        engine.Frame(1.0f / 60.0f);
        GameManager* gm = FindSingle<GameManager>();
        FindSingle<CarController>()->backFlipTemp = 2;
        gm->AddCoinToTally(300);
        state.ResumeTiming();
        if (end == End::Crash)
            gm->StartDead();
        else
            gm->Finish();
    }
    UiController* ui = FindSingle<UiController>();
    if (ui == nullptr || !ui->scoreStored() || save::keys::HighScore(1).Get() != ui->totalScore())
        state.SkipWithError("the last run was not stored");
    Prefs::SetStore(nullptr);
    if (!dir.empty())
        std::filesystem::remove_all(dir);
}
BENCHMARK(BM_EndOfRunWrites)
    ->ArgNames({"memory", "finish"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gpr

/*
 * Plays one level in an engine built just for the call, then copies what the scene's objects hold
 * at the end into a plain result. Process-wide state (headless flag, quit request, preference
 * store, random seed) is set up before the engine exists, and all but the seed is reset after it
 * is gone. In between, the scenes are registered, the level is loaded and frames run until a
 * limit, a quit request, the caller's stopWhen or the end panel ends the loop.
 */
#include "app/harness/LevelRun.h"

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelScene.h"
#include "level/GameManager.h"
#include "level/LevelViews.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiViewManager.h"
#include "vehicle/CarController.h"
#include "vehicle/StartPoint.h"

namespace gpr {

LevelRunResult RunLevelHeadless(const LevelRunOptions& options) {
    LevelRunResult result;
    const bool wasHeadless = Application::isHeadless();
    Application::SetHeadless(true);
    Application::ResetQuit();
    Prefs::SetStore(MakeMemoryPrefsStore());
    // Runs after SetStore, so what the callback saves lands in this run's memory store.
    if (options.fillStore)
        options.fillStore();
    Random::InitState(options.seed);
    {
        // The inner scope destroys the engine before the store is set to null below, so objects
        // torn down with it still have the run's store.
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        LevelSceneSettings settings;
        settings.autopilot = options.autopilot;
        settings.throttleOnly = options.throttleOnly;
        settings.startX = options.startX;
        if (!options.carFromStore)
            settings.car = options.car;
        if (!options.levelDir.empty()) {
            settings.levelDir = options.levelDir;
            settings.levelDirLevel = options.level;
        }
        RegisterLevels(engine, settings);
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        if (options.setUp)
            options.setUp(engine);
        const std::string name = LevelSceneName(options.level);
        if (engine.SceneLoadable(name)) {
            result.loaded = true;
            engine.LoadSceneNow(name);
            while (result.frames < options.maxFrames && !engine.quitRequested() &&
                   !Application::quitRequested()) {
                // frameLength gets the count before the increment and the callbacks the count
                // after it: the first frame is 0 here and 1 in onFrame and stopWhen.
                engine.Frame(options.frameLength ? options.frameLength(result.frames)
                                                 : 1.0f / 60.0f);
                ++result.frames;
                if (options.onFrame)
                    options.onFrame(engine, result.frames);
                if (options.stopWhen && options.stopWhen(engine, result.frames))
                    break;
                // A player would stop once the end panel is up.
                if (options.stopAtEndPanel &&
                    UiViewManager::IsViewVisible(kLevelViewCategory, kEndView))
                    break;
            }
            // Read while the engine still lives. An object that is not found leaves its fields at
            // their defaults, such as car at -1.
            auto* manager = engine.FindSingle<GameManager>();
            result.outcome = LevelOutcome(manager);
            if (manager != nullptr)
                result.coins = manager->coinsCredited();
            if (auto* start = engine.FindSingle<StartPoint>())
                result.car = start->spawnedCar();
            if (auto* ui = engine.FindSingle<UiController>()) {
                result.score = ui->totalScore();
                result.time = ui->times();
            }
            if (auto* car = engine.FindSingle<CarController>()) {
                result.backFlips = car->backFlipTemp;
                result.frontFlips = car->frontFlipTemp;
                result.truckX = car->transform().position().x;
            }
            for (Scene* s : engine.loadedScenes()) {
                if (s->name() == "ControllerUi")
                    ++result.controllerUis;
            }
        }
    }
    Prefs::SetStore(nullptr);
    Application::ResetQuit();
    Application::SetHeadless(wasHeadless);
    return result;
}

}  // namespace gpr

// A small level built in the test: a level camera, a flat ground tagged "Ground", the truck
// (car 0 with the level's crash rules) from a start point or, for display-only tests, a plain
// object tagged "Player", the level user interface, and whatever objects a test adds. The
// "ControllerUi" scene is the real one. Audio goes to a recording backend.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/content/CarTemplates.h"
#include "app/content/ControllerUiScene.h"
#include "app/content/LevelUi.h"
#include "level/Coin.h"
#include "level/CrashSensors.h"
#include "level/DriverSound.h"
#include "level/FinishTrigger.h"
#include "level/GameManager.h"
#include "level/ObstacleCarSounds.h"
#include "level/Pause.h"
#include "level/SettingsLoader.h"
#include "level/SlowMotion.h"
#include "level/Tags.h"
#include "level/UiController.h"
#include "level/WaterImpact.h"
#include "level/WheelDust.h"
#include "platform/app/Application.h"
#include "platform/assets/DataPath.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/StartPoint.h"

namespace gpr::testing {

struct TestLevel {
    // A real truck (car 0, level crash rules); otherwise a plain "Player" object at playerAt
    // carrying a bare CarController (no bodies, no joints: it never breaks by itself).
    bool truck = true;
    Vector3 playerAt{0, 1.3f, 0};
    float truckRoll = 0.0f;  // degrees: 180 lands the driver head first
    int buildIndex = 1;
    bool levelCamera = true;  // the level camera, which loads "ControllerUi"
    // Enter as a player does, through both passes of the reload flag; otherwise the store
    // says the first pass is done and the level plays at once.
    bool doubleLoad = false;
    // Per-level values and extra objects, applied while the scene is built.
    std::function<void(LevelUi&)> build = nullptr;
};

class LevelFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Application::SetHeadless(true);
        Prefs::SetStore(MakeMemoryPrefsStore());
        DataDirectory::Set(GPR_DATA_DIR);
        auto backend = std::make_unique<NullAudioBackend>();
        audio = backend.get();
        engine.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.GetOrAddSystem<UiSystem>();
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        // The shipped cars all load, so the list has no holes.
        for (const auto& car : LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars")) {
            ASSERT_TRUE(car.has_value());
            carFiles.push_back(*car);
        }
        ASSERT_FALSE(carFiles.empty());
    }
    void TearDown() override {
        Time::SetTimeScale(1.0f);
        Prefs::SetStore(nullptr);
    }

    // Registers the level as "TestLevel" and enters it; returns after the first frame.
    void Enter(const TestLevel& level, float firstFrame = 1.0f / 60.0f) {
        std::vector<TemplateRef> cars;
        for (const CarSpec& c : carFiles)
            cars.push_back(MakeCarTemplate(c, CrashRules::Level));
        engine.RegisterScene("TestLevel", level.buildIndex, [this, level, cars](Scene& s) {
            ++builds;
            BuildTestLevel(s, level, cars);
        });
        if (!level.doubleLoad)
            save::keys::Loaded.Set(save::kLoadedReloading);
        engine.LoadSceneNow("TestLevel");
        Frames(1, firstFrame);
    }

    static void BuildTestLevel(Scene& s, const TestLevel& level,
                               const std::vector<TemplateRef>& cars) {
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->tag = kMainCameraTag;
        cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 2, -15});
        if (level.levelCamera)
            cam->AddComponent<SmoothFollow2D>();
        SceneObject* ground = SceneObject::Create("Ground");
        ground->tag = kGroundTag;
        ground->AddComponent<EdgeCollider2D>()->SetPoints({{-50, 0}, {3000, 0}});
        if (level.truck) {
            SceneObject* start = SceneObject::Create("StartPoint");
            start->transform().SetPosition(level.playerAt);
            start->transform().SetEulerAngles({0, 0, level.truckRoll});
            start->AddComponent<StartPoint>()->cars = cars;
        } else {
            SceneObject* player = SceneObject::Create("Player");
            player->tag = kPlayerTag;
            player->transform().SetPosition(level.playerAt);
            player->AddComponent<CarController>();
        }
        LevelUi ui = BuildLevelUi(s);
        ui.gameManager->LevelCompleted = 1;
        ui.gameManager->NextLevelUnlock = 2;
        ui.gameManager->NextLevelScene = 2;
        if (level.build)
            level.build(ui);
    }

    // Where the level's buttons lead, each marked by an object: the menu ("MenuMarker") and
    // the next level at build index 2 ("NextMarker").
    void RegisterExitScenes() {
        engine.RegisterScene("MainMenu", 0, [](Scene&) { SceneObject::Create("MenuMarker"); });
        engine.RegisterScene("NextLevel", 2, [](Scene&) { SceneObject::Create("NextMarker"); });
    }

    // A static box trigger with a tag, e.g. the finish, water or a slow-motion zone.
    static SceneObject* Zone(const char* tag, Vector2 centre, Vector2 size) {
        SceneObject* go = SceneObject::Create(tag);
        go->tag = tag;
        go->transform().SetPosition({centre.x, centre.y, 0});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return go;
    }

    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
    // Runs frames until done() holds; false when it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& done, int maxFrames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            engine.Frame(dt);
        }
        return done();
    }

    GameManager* gm() const { return FindSingle<GameManager>(); }
    UiController* ui() const { return FindSingle<UiController>(); }
    Pause* pause() const { return FindSingle<Pause>(); }
    CarController* car() const { return FindSingle<CarController>(); }
    int ControllerUiScenes() const {
        int n = 0;
        for (Scene* s : engine.loadedScenes())
            n += s->name() == "ControllerUi" ? 1 : 0;
        return n;
    }
    // Plays of a sound file (by clip name) since the start of the test.
    int Plays(const std::string& clipName) const {
        int n = 0;
        for (const auto& p : audio->plays())
            n += p.clipName.find(clipName) != std::string::npos ? 1 : 0;
        return n;
    }
    const NullAudioBackend::PlayRecord* LastPlay(const std::string& clipName) const {
        const NullAudioBackend::PlayRecord* last = nullptr;
        for (const auto& p : audio->plays()) {
            if (p.clipName.find(clipName) != std::string::npos)
                last = &p;
        }
        return last;
    }

    Engine engine;
    NullAudioBackend* audio = nullptr;
    std::vector<CarSpec> carFiles;
    int builds = 0;
};

}  // namespace gpr::testing

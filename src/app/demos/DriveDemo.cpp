#include "app/demos/DriveDemo.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/content/CarTemplates.h"
#include "app/content/TerrainContent.h"
#include "app/content/ThemeScenery.h"
#include "level/Tags.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/StartPoint.h"

namespace gpr {

namespace {

// Lifts the start point onto the ground once the terrain exists.
class StartOnGround : public Component {
  public:
    Ref<EndlessTerrainGenerator> terrain;
    Ref<StartPoint> startPoint;
    float clearance = 1.8f;
    void Start() override {
        if (!terrain || !startPoint || terrain->GetChunkPool() == nullptr ||
            terrain->GetChunkPool()->GetChunksCount() == 0) {
            return;
        }
        Vector3 p = startPoint->transform().position();
        float ground =
            terrain->transform().TransformPoint(terrain->GetChunkPool()->GetFixedPosition(p.x)).y;
        startPoint->transform().SetPosition({p.x, ground + clearance, p.z});
    }
};

// Holds the throttle (autopilot) and keeps the run report up to date.
// A player's run starts over with R, or three seconds after a crash; an autopilot run keeps
// its outcome for the report.
class DriveReport : public Component {
  public:
    bool autopilot = false;
    float restartDelay = 3.0f;  // scaled seconds after breaking
    void Update() override {
        if (!car_)
            car_ = FindSingle<CarController>();
        HideLevelOnlyWidgets();
        if (autopilot) {
            if (car_)
                car_->Acceleration();
            return;
        }
        if (car_ && car_->engineBroke)
            brokenFor_ += Time::deltaTime();
        if (!restarting_ && (Input::GetKeyDown(KeyCode::R) || brokenFor_ > restartDelay)) {
            restarting_ = true;
            SceneManager::LoadScene(SceneManager::GetActiveScene().name);
        }
    }
    void AfterUpdate() override {
        CarController* cc = car_.get();
        if (cc == nullptr)
            return;
        if (cc->Body)
            topSpeed_ = std::max(topSpeed_, cc->Body->velocity().magnitude());
        // Only what changed is written: formatting every value every frame is not free.
        const Written now{cc->transform().position().x, topSpeed_, cc->backFlipTemp,
                          cc->frontFlipTemp, cc->engineBroke};
        if (!written_ || now.truckX != written_->truckX)
            RunReport::SetNumber("truckX", now.truckX);
        if (!written_ || now.topSpeed != written_->topSpeed)
            RunReport::SetNumber("topSpeed", now.topSpeed);
        if (!written_ || now.backFlips != written_->backFlips)
            RunReport::SetInt("backFlips", now.backFlips);
        if (!written_ || now.frontFlips != written_->frontFlips)
            RunReport::SetInt("frontFlips", now.frontFlips);
        if (!written_ || now.broken != written_->broken)
            RunReport::SetBool("broken", now.broken);
        written_ = now;
    }

  private:
    // Endless ground has no length to show progress along and nothing to pause: the distance
    // bar (full after one unit) and the pause button go once the on-screen controls are found.
    void HideLevelOnlyWidgets() {
        if (widgetsHidden_)
            return;
        if (!display_)
            display_ = FindSingle<UiController>();
        UiController* ui = display_.get();
        if (ui == nullptr || !ui->started())
            return;
        for (const Ref<SceneObject>& widget : {ui->Distance, ui->PauseBtn}) {
            if (widget)
                widget->SetActive(false);
        }
        widgetsHidden_ = true;
    }

    Ref<UiController> display_;
    bool widgetsHidden_ = false;
    // The values last written to the run report.
    struct Written {
        float truckX;
        float topSpeed;
        int backFlips;
        int frontFlips;
        bool broken;
    };
    Ref<CarController> car_;
    std::optional<Written> written_;
    float topSpeed_ = 0.0f;
    float brokenFor_ = 0.0f;
    bool restarting_ = false;
};

// Where the truck starts: far enough along the course that no view the camera takes (zoomed
// out, on the widest screens) reaches back to the course's left end.
constexpr float kStartX = 40.0f;

}  // namespace

void BuildDriveDemo(Scene& /*scene*/, const DriveDemoSettings& settings) {
    Engine& engine = Engine::Current();
    RegisterTerrainContent(engine);

    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = kMainCameraTag;
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    // Upright phones see as much road ahead as a 4:3 screen does.
    camera->minAspect = 4.0f / 3.0f;
    DressSky(*cameraObject->AddComponent<SkyBackdrop>(), LevelTheme::Grass);
    ApplyThemeLight(LevelTheme::Grass);
    cameraObject->transform().SetPosition({kStartX, 3, -15});
    cameraObject->AddComponent<SmoothFollow2D>();

    EndlessTerrainAssets assets = LoadEndlessTerrainAssets(DataFolder() + "/terrain/endless");
    if (assets.noise) {
        if (settings.terrainSeed)
            assets.noise->seed = static_cast<int32_t>(*settings.terrainSeed);
        RunReport::SetInt("seed",
                          settings.terrainSeed ? *settings.terrainSeed : assets.noise->seed);
    }
    SceneObject* terrainObject = SceneObject::Create("Endless Terrain");
    auto* terrain = terrainObject->AddComponent<EndlessTerrainGenerator>();
    terrain->terrainData = assets.terrain;
    terrain->noiseData = assets.noise;
    terrain->endlessPrefabPoolData = assets.prefabs;
    terrain->sceneryPoolData = assets.scenery;
    SetUpDrivingTerrain(*terrain, camera);
    // The ground under the start and the widest first view ahead of it exists from the first
    // frame; later chunks arrive one per frame, ahead of the view.
    terrain->previewChunks = static_cast<int>(std::ceil((kStartX + 40.0f) / terrain->chunkLength));

    SceneObject::Create("UiController")->AddComponent<UiController>();

    // Created before the start point, so it starts (and lifts it) first.
    SceneObject* liftObject = SceneObject::Create("StartOnGround");
    SceneObject* start = SceneObject::Create("StartPoint");
    start->transform().SetPosition({kStartX, 3, 0});
    auto* startPoint = start->AddComponent<StartPoint>();
    startPoint->cars = MakeCarTemplates(LoadCarSpecs(DataFolder() + "/cars"));
    if (settings.car)
        startPoint->overrideCarID = *settings.car;
    auto* lift = liftObject->AddComponent<StartOnGround>();
    lift->terrain = terrain;
    lift->startPoint = startPoint;

    SceneObject::Create("DriveReport")->AddComponent<DriveReport>()->autopilot = settings.autopilot;
}

}  // namespace gpr

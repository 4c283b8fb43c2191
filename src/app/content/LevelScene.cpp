#include "app/content/LevelScene.h"

#include <algorithm>
#include <cmath>

#include "app/content/CarTemplates.h"
#include "app/content/ContentMeshes.h"
#include "app/content/ContentSounds.h"
#include "app/content/LevelAutopilot.h"
#include "app/content/LevelRun.h"
#include "app/content/LevelUi.h"
#include "app/content/TerrainContent.h"
#include "level/ControlsHint.h"
#include "level/GameManager.h"
#include "level/LevelTriggers.h"
#include "level/LevelViews.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/app/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiViewManager.h"
#include "replay/RunActions.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "vehicle/CarController.h"
#include "vehicle/CarSetup.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {

namespace {

// Depths (z) of the level's pieces: the slab's front face is at z = 0, the truck drives at
// z = -0.3.
constexpr float kObjectZ = -0.3f;       // obstacle cars, in the truck's plane
constexpr float kWaterZ = -0.6f;        // in front of the truck, so it sinks out of sight
constexpr float kFinishPoleZ = 0.8f;    // on the slab, behind the truck
constexpr float kFinishLineZ = -0.02f;  // painted on the slab's front face

// The look of a slow-motion zone: its ground tint and its gate posts.
const Color kSlowTint{0.55f, 0.35f, 0.95f, 0.55f};
const Color kSlowGate{0.62f, 0.45f, 1.0f, 1.0f};

// Height above the ground the truck is dropped from at the start.
constexpr float kStartClearance = 1.8f;
// The finish trigger reaches from below the ground to far above it, so a truck flying over the
// line still counts.
constexpr float kFinishBelow = 5.0f;
constexpr float kFinishAbove = 80.0f;

// Keeps the run report and ends a headless run once its end panel shows.
class LevelReport : public Component {
  public:
    int level = 0;
    bool stopAtEnd = false;
    Ref<GameManager> manager;
    Ref<UiController> display;

    void LateUpdate() override {
        if (!car_)
            car_ = FindObjectOfType<CarController>();
        CarController* cc = car_.get();
        RunReport::SetString("outcome", LevelOutcome(manager.get()));
        RunReport::SetInt("score", display ? display->totalScore() : 0);
        RunReport::SetNumber("time", display ? display->times() : 0.0f);
        RunReport::SetInt("backFlips", cc != nullptr ? cc->backFlipTemp : 0);
        RunReport::SetInt("frontFlips", cc != nullptr ? cc->frontFlipTemp : 0);
        RunReport::SetInt("level", level);
        if (!start_)
            start_ = FindObjectOfType<StartPoint>();
        RunReport::SetInt("car", start_ ? start_->spawnedCar() : -1);
        RunReport::SetInt("coins", manager ? manager->coinsCredited() : 0);
        if (stopAtEnd && UiViewManager::IsViewVisible(kLevelViewCategory, kEndView))
            Application::Quit();
    }

  private:
    Ref<CarController> car_;
    Ref<StartPoint> start_;
};

// The sky changes over the ten levels from morning to dusk.
void SetSky(SkyBackdrop& sky, int level) {
    sky.UseDefaultLayers();
    float t = std::clamp(static_cast<float>(level - 1) / 9.0f, 0.0f, 1.0f);
    auto mix = [t](Color a, Color b) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
    };
    sky.topColor = mix({0.30f, 0.55f, 0.88f, 1}, {0.22f, 0.25f, 0.52f, 1});
    sky.horizonColor = mix({0.72f, 0.86f, 0.96f, 1}, {0.98f, 0.66f, 0.42f, 1});
}

void BuildFinish(float x, const GroundProfile& ground) {
    float y = ground.HeightAt(x);
    GameObject* finish = GameObject::Create("Finish");
    finish->tag = "Finish";
    finish->transform().SetPosition({x, y, 0});
    auto* trigger = finish->AddComponent<BoxCollider2D>();
    trigger->SetSize({1.0f, kFinishBelow + kFinishAbove});
    trigger->SetOffset({0.0f, (kFinishAbove - kFinishBelow) / 2.0f});
    trigger->SetIsTrigger(true);
    auto white = FlatMaterial("finish white", Color{0.97f, 0.97f, 0.95f, 1});
    auto black = FlatMaterial("finish black", Color{0.08f, 0.08f, 0.1f, 1});
    AddMeshChild(*finish, "Pole", RectMesh(-0.12f, -0.5f, 0.12f, 7.2f, kFinishPoleZ),
                 {FlatMaterial("finish pole", Color{0.55f, 0.55f, 0.58f, 1})});
    AddMeshChild(*finish, "Flag", CheckerMesh(0.12f, 5.0f, 3.0f, 7.0f, 8, 5, kFinishPoleZ),
                 {white, black});
    AddMeshChild(*finish, "Line", CheckerMesh(-0.45f, -1.6f, 0.45f, 0.0f, 2, 6, kFinishLineZ),
                 {white, black});
}

void BuildSlowZone(const LevelSpan& zone, const GroundProfile& ground, int index) {
    float low = ground.MinHeight(zone.from, zone.to) - 10.0f;
    float high = ground.MaxHeight(zone.from, zone.to) + 60.0f;
    GameObject* go = GameObject::Create("SlowZone" + std::to_string(index));
    go->tag = "Slow";
    go->transform().SetPosition({(zone.from + zone.to) / 2.0f, (low + high) / 2.0f, 0});
    auto* trigger = go->AddComponent<BoxCollider2D>();
    trigger->SetSize({zone.to - zone.from, high - low});
    trigger->SetIsTrigger(true);
    // Seen before it is entered: a violet tint painted along the ground and a gate at each end.
    const Vector3 origin = go->transform().position();
    std::vector<Vector2> lower;
    std::vector<Vector2> upper;
    const int steps = std::clamp(static_cast<int>((zone.to - zone.from) / 0.5f), 2, 800);
    for (int i = 0; i <= steps; ++i) {
        const float x = zone.from + (zone.to - zone.from) * static_cast<float>(i) / steps;
        const float g = ground.HeightAt(x);
        lower.push_back({x - origin.x, g - 0.8f - origin.y});
        upper.push_back({x - origin.x, g + 0.06f - origin.y});
    }
    AddMeshChild(*go, "Tint", BandMesh(lower, upper, kFinishLineZ),
                 {FlatMaterial("slow tint", kSlowTint)});
    auto post = FlatMaterial("slow gate", kSlowGate);
    for (float x : {zone.from, zone.to}) {
        const float g = ground.HeightAt(x) - origin.y;
        const float px = x - origin.x;
        AddMeshChild(*go, "GatePost",
                     RectMesh(px - 0.12f, g - 0.5f, px + 0.12f, g + 4.2f, kFinishPoleZ), {post});
        AddMeshChild(*go, "GateLamp", DiscMesh(px, g + 4.4f, 0.32f, kFinishPoleZ), {post});
    }
}

void BuildWater(const LevelWater& water, const GroundProfile& ground, int index) {
    float bottom = ground.MinHeight(water.from, water.to);
    GameObject* go = GameObject::Create("Water" + std::to_string(index));
    go->tag = "Water";
    // The trigger starts a little under the surface, so the truck is seen to go in.
    float top = water.surface - 0.25f;
    float low = bottom - 2.0f;
    go->transform().SetPosition({(water.from + water.to) / 2.0f, (low + top) / 2.0f, 0});
    auto* trigger = go->AddComponent<BoxCollider2D>();
    trigger->SetSize({water.to - water.from, top - low});
    trigger->SetIsTrigger(true);
    // The body of water follows the ground under it.
    std::vector<Vector2> lower;
    std::vector<Vector2> upper;
    Vector3 origin = go->transform().position();
    const int steps = std::clamp(static_cast<int>((water.to - water.from) / 0.5f), 2, 800);
    for (int i = 0; i <= steps; ++i) {
        float x = water.from + (water.to - water.from) * static_cast<float>(i) / steps;
        float g = std::min(ground.HeightAt(x), water.surface) - 0.3f;
        lower.push_back({x - origin.x, g - origin.y});
        upper.push_back({x - origin.x, water.surface - origin.y});
    }
    AddMeshChild(*go, "Surface", BandMesh(lower, upper, kWaterZ),
                 {FlatMaterial("water", Color{0.18f, 0.45f, 0.85f, 0.72f})});
}

// An obstacle car: a static body the truck can drive over; its helmet must not touch it.
std::shared_ptr<ObjectTemplate> ObstacleCarTemplate() {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = "ObstacleCar";
    std::vector<AudioClipRef> impacts;
    for (const char* f :
         {"sounds/car_impact_1.wav", "sounds/car_impact_2.wav", "sounds/car_impact_3.wav"}) {
        if (AudioClipRef clip = LoadContentSound(f))
            impacts.push_back(clip);
    }
    std::vector<AudioClipRef> crashes;
    if (AudioClipRef clip = LoadContentSound("sounds/crash.wav"))
        crashes.push_back(clip);
    // The components need a clip to choose from; a missing file leaves silence.
    if (impacts.empty())
        impacts.push_back(AudioClip::Create("silence", std::vector<int16_t>(441, 0), 1, 44100));
    if (crashes.empty())
        crashes.push_back(impacts.front());
    t->build = [impacts, crashes](GameObject& root) {
        root.tag = "CarCol";
        root.AddComponent<CarColTrigger>()->sndCar = impacts;
        root.AddComponent<CarCrush>()->carCrush = crashes;
        // Sloped ends, so a truck's wheels can climb it.
        std::vector<Vector2> hull{{-2.1f, 0.05f}, {2.1f, 0.05f}, {1.55f, 0.75f},
                                  {0.55f, 1.2f},  {-0.9f, 1.2f}, {-1.5f, 0.75f}};
        auto* collider = root.AddComponent<PolygonCollider2D>();
        collider->SetPoints(hull);
        auto paint = FlatMaterial("car paint", Color{0.62f, 0.64f, 0.66f, 1});
        auto rust = FlatMaterial("car rust", Color{0.55f, 0.33f, 0.2f, 1});
        auto glass = FlatMaterial("car glass", Color{0.35f, 0.5f, 0.6f, 1});
        auto tyre = FlatMaterial("car tyre", Color{0.1f, 0.1f, 0.1f, 1});
        AddMeshChild(root, "Body",
                     ConvexMesh({{-2.0f, 0.3f}, {2.0f, 0.3f}, {2.05f, 0.7f}, {-2.0f, 0.75f}}, 0.0f),
                     {paint});
        AddMeshChild(
            root, "Cabin",
            ConvexMesh({{-1.3f, 0.72f}, {1.35f, 0.72f}, {0.55f, 1.18f}, {-0.9f, 1.18f}}, 0.0f),
            {paint});
        AddMeshChild(
            root, "Windows",
            ConvexMesh({{-1.1f, 0.78f}, {1.15f, 0.78f}, {0.5f, 1.1f}, {-0.8f, 1.1f}}, -0.01f),
            {glass});
        AddMeshChild(root, "Dent",
                     ConvexMesh({{-1.9f, 0.35f}, {-0.6f, 0.35f}, {-1.0f, 0.55f}}, -0.01f), {rust});
        AddMeshChild(root, "BackTyre", DiscMesh(-1.3f, 0.32f, 0.32f, -0.02f), {tyre});
        AddMeshChild(root, "FrontTyre", DiscMesh(1.3f, 0.32f, 0.32f, -0.02f), {tyre});
    };
    return t;
}

// The level's music player; the level's settings loader creates it and keeps it across loads.
std::shared_ptr<ObjectTemplate> LevelMusicTemplate() {
    return MusicTemplate("LevelMusic", "sounds/level_music.wav");
}

}  // namespace

std::string LevelSceneName(int level) {
    return "Level" + std::to_string(level);
}

int LevelNumberOfScene(const std::string& sceneName) {
    for (int n = 1; n <= kLevelCount; ++n) {
        if (sceneName == LevelSceneName(n))
            return n;
    }
    return 0;
}

std::string LevelFolder(int level) {
    return DataFolder() + "/levels/level" + std::to_string(level);
}

void RegisterLevelContent(Engine& engine) {
    RegisterTerrainContent(engine);
    if (!engine.FindTemplate("ObstacleCar"))
        engine.RegisterTemplate(ObstacleCarTemplate());
    if (!engine.FindTemplate("LevelMusic"))
        engine.RegisterTemplate(LevelMusicTemplate());
}

int RegisterLevels(Engine& engine, const LevelSceneSettings& settings) {
    int registered = 0;
    // Read once: every entry into a level builds it twice, and a broken car file is reported
    // once.
    // A car whose file did not load stays a hole, so every car keeps its number.
    std::vector<TemplateRef> cars =
        MakeCarTemplates(LoadCarSpecs(DataFolder() + "/cars"), CrashRules::Level);
    for (int n = 1; n <= kLevelCount; ++n) {
        std::string folder = n == settings.levelDirLevel ? settings.levelDir : LevelFolder(n);
        auto level = LoadLevel(folder, n);
        if (!level) {
            Log::Error("Level " + std::to_string(n) + " left out: " + level.error());
            continue;
        }
        auto shared = std::make_shared<const LevelDefinition>(std::move(level).value());
        engine.RegisterScene(LevelSceneName(n), n, [shared, cars, settings](Scene& s) {
            BuildLevel(s, *shared, cars, settings);
        });
        ++registered;
    }
    return registered;
}

void BuildLevel(Scene& scene, const LevelDefinition& level, const std::vector<TemplateRef>& cars,
                const LevelSceneSettings& settings) {
    Engine& engine = Engine::Current();
    if (RunObserver* observer = CurrentRunObserver())
        observer->OnLevelBuilding(level.LevelCompleted, settings.car.value_or(-1), level.folder);
    RegisterLevelContent(engine);
    const GroundProfile ground(*level.spline, level.terrain->segmentsLength);

    // The start point first: it creates the truck before anything else starts and looks for it.
    GameObject* start = GameObject::Create("StartPoint");
    const float startX = settings.startX.value_or(level.startX);
    start->transform().SetPosition({startX, ground.HeightAt(startX) + kStartClearance, 0});
    if (settings.startX)
        start->transform().SetEulerAngles({0, 0, ground.SlopeAt(startX)});
    auto* startPoint = start->AddComponent<StartPoint>();
    startPoint->cars = cars;
    if (settings.car)
        startPoint->overrideCarID = *settings.car;

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    // Upright phones see as much road ahead as a 4:3 screen does.
    camera->minAspect = 4.0f / 3.0f;
    SetSky(*cameraObject->AddComponent<SkyBackdrop>(), level.LevelCompleted);
    cameraObject->transform().SetPosition({startX, ground.HeightAt(startX) + 3.0f, -15.0f});
    cameraObject->AddComponent<SmoothFollow2D>();

    LevelTerrainAssets assets = FreshTerrainAssets(level);
    GameObject* terrainObject = GameObject::Create("Terrain");
    auto* terrain = terrainObject->AddComponent<EditableTerrainGenerator>();
    terrain->terrainData = assets.terrain;
    terrain->splineData = assets.spline;
    terrain->prefabPoolData = assets.prefabs;
    terrain->mainCamera = camera;
    terrain->offset = 6.0f;
    // The ground the truck's sensors react to.
    terrain->chunkTag = "Ground";

    BuildFinish(level.levelLength, ground);
    for (size_t i = 0; i < level.slowZones.size(); ++i)
        BuildSlowZone(level.slowZones[i], ground, static_cast<int>(i));
    for (size_t i = 0; i < level.water.size(); ++i)
        BuildWater(level.water[i], ground, static_cast<int>(i));
    TemplateRef car = engine.FindTemplate("ObstacleCar");
    for (float x : level.obstacleCars) {
        // Seated on the ground, tilted with it, sunk a little so it never floats on a bump.
        Vector3 at{x, ground.HeightAt(x) - 0.08f, kObjectZ};
        Instantiate(*car, at, Quaternion::Euler(0, 0, ground.SlopeAt(x)));
    }

    // The rules and the display, with this level's settings.
    LevelUi ui = BuildLevelUi(scene);
    if (ui.gameManager != nullptr) {
        ui.gameManager->levelLength = level.levelLength;
        ui.gameManager->LevelCompleted = level.LevelCompleted;
        ui.gameManager->NextLevelUnlock = level.NextLevelUnlock;
        ui.gameManager->NextLevelScene = level.NextLevelScene;
    }
    // The hint on how to drive belongs to the first level.
    if (ui.controlsHint != nullptr && level.LevelCompleted != 1)
        ui.controlsHint->hint = nullptr;

    GameObject* report = GameObject::Create("LevelReport");
    auto* r = report->AddComponent<LevelReport>();
    r->manager = ui.gameManager;
    r->display = ui.uiController;
    r->level = level.LevelCompleted;
    // A headless run ends with its end panel; in a window the panel stays for the player.
    r->stopAtEnd = Application::isHeadless() && settings.headlessStopsAtEndPanel;
    if (settings.autopilot)
        GameObject::Create("Autopilot")->AddComponent<LevelAutopilot>();
    else if (settings.throttleOnly)
        GameObject::Create("ThrottleDriver")->AddComponent<ThrottleDriver>();
}

}  // namespace gpr

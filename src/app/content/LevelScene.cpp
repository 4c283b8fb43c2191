#include "app/content/LevelScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "app/content/ArtMesh.h"
#include "app/content/CarTemplates.h"
#include "app/content/ContentMeshes.h"
#include "app/content/ContentSounds.h"
#include "app/content/LevelUi.h"
#include "app/content/TerrainContent.h"
#include "app/content/ThemeScenery.h"
#include "app/harness/LevelAutopilot.h"
#include "app/replay/RunActions.h"
#include "level/ControlsHint.h"
#include "level/GameManager.h"
#include "level/LevelEffects.h"
#include "level/LevelViews.h"
#include "level/ObstacleCarSounds.h"
#include "level/RunOutcome.h"
#include "level/SettingsLoader.h"
#include "level/Tags.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkyBackdrop.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/StartPoint.h"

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

// Keeps the run report and ends a headless run once its end panel shows. Each frame notes the
// values; the report takes them when it is written (and when the level goes), so the report's
// keys and strings are not rebuilt every frame.
class LevelReport : public Component {
  public:
    int level = 0;
    bool stopAtEnd = false;
    Ref<GameManager> manager;
    Ref<UiController> display;

    void Start() override {
        Note();
        Write();  // the keys take their places in the report now
        filler_ = RunReport::AddFiller([this] { Write(); });
    }
    void OnDestroy() override {
        if (filler_ == 0)
            return;
        Write();
        RunReport::RemoveFiller(filler_);
        filler_ = 0;
    }
    void AfterUpdate() override {
        Note();
        if (stopAtEnd && UiViewManager::IsViewVisible(kLevelViewCategory, kEndView))
            Application::Quit();
    }

  private:
    void Note() {
        if (!car_)
            car_ = FindSingle<CarController>();
        CarController* cc = car_.get();
        outcome_ = LevelOutcome(manager.get());
        score_ = display ? display->totalScore() : 0;
        time_ = display ? display->times() : 0.0f;
        backFlips_ = cc != nullptr ? cc->backFlipTemp : 0;
        frontFlips_ = cc != nullptr ? cc->frontFlipTemp : 0;
        if (!start_)
            start_ = FindSingle<StartPoint>();
        carNumber_ = start_ ? start_->spawnedCar() : -1;
        coins_ = manager ? manager->coinsCredited() : 0;
    }
    void Write() const {
        RunReport::SetString("outcome", RunOutcomeName(outcome_));
        RunReport::SetInt("score", score_);
        RunReport::SetNumber("time", time_);
        RunReport::SetInt("backFlips", backFlips_);
        RunReport::SetInt("frontFlips", frontFlips_);
        RunReport::SetInt("level", level);
        RunReport::SetInt("car", carNumber_);
        RunReport::SetInt("coins", coins_);
    }

    Ref<CarController> car_;
    Ref<StartPoint> start_;
    int filler_ = 0;
    RunOutcome outcome_ = RunOutcome::Running;
    int score_ = 0;
    float time_ = 0.0f;
    int backFlips_ = 0;
    int frontFlips_ = 0;
    int carNumber_ = -1;
    int coins_ = 0;
};

// Gives the truck the colours of the level's ground once the start point has made it: the dust
// its wheels throw up and the puffs of its landings.
class GroundDust : public Component {
  public:
    Color dust;
    void Update() override {
        auto* car = FindSingle<CarController>();
        if (car == nullptr)
            return;
        for (ParticleSystem* ps : {car->wheelParticle.get(), car->wheelParticleFR.get()}) {
            if (ps != nullptr)
                ps->main.startColor = dust;
        }
        if (auto* landing = car->sceneObject().GetComponent<LandingFeedback>())
            landing->dust = dust;
        Destroy(this);
    }
};

void BuildFinish(float x, const GroundProfile& ground, const LevelDefinition& level) {
    float y = ground.HeightAt(x);
    SceneObject* finish = SceneObject::Create("Finish");
    finish->tag = kFinishTag;
    finish->transform().SetPosition({x, y, 0});
    auto* trigger = finish->AddComponent<BoxCollider2D>();
    trigger->SetSize({1.0f, kFinishBelow + kFinishAbove});
    trigger->SetOffset({0.0f, (kFinishAbove - kFinishBelow) / 2.0f});
    trigger->SetIsTrigger(true);
    auto white = FlatMaterial("finish white", Color{0.97f, 0.97f, 0.95f, 1});
    auto black = FlatMaterial("finish black", Color{0.08f, 0.08f, 0.1f, 1});
    AddMeshChild(*finish, "Line", CheckerMesh(-0.45f, -1.6f, 0.45f, 0.0f, 2, 6, kFinishLineZ),
                 {white, black});
    // The gate over the line: the level's own clone of it, or one put up here when its
    // scenery has none.
    bool hasGate = false;
    for (const PrefabData& p : level.prefabs->prefabsData) {
        if (p.prefabToClone.name != "FinishGate")
            continue;
        for (const CloneData& c : p.clonesData)
            hasGate = hasGate || std::fabs(c.position.x - x) < 2.0f;
    }
    if (!hasGate) {
        if (TemplateRef gate = Engine::Current().FindTemplate("FinishGate"))
            Instantiate(*gate, {x, y - 0.05f, kFinishPoleZ});
    }
}

void BuildSlowZone(const LevelSpan& zone, const GroundProfile& ground, int index) {
    float low = ground.MinHeight(zone.from, zone.to) - 10.0f;
    float high = ground.MaxHeight(zone.from, zone.to) + 60.0f;
    SceneObject* go = SceneObject::Create("SlowZone" + std::to_string(index));
    go->tag = kSlowZoneTag;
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

void BuildWater(const LevelWater& water, const GroundProfile& ground, int index,
                const AudioClipRef& splash) {
    float bottom = ground.MinHeight(water.from, water.to);
    SceneObject* go = SceneObject::Create("Water" + std::to_string(index));
    go->tag = kWaterTag;
    // The trigger starts a little under the surface, so the truck is seen to go in.
    float top = water.surface - 0.25f;
    float low = bottom - 2.0f;
    go->transform().SetPosition({(water.from + water.to) / 2.0f, (low + top) / 2.0f, 0});
    auto* trigger = go->AddComponent<BoxCollider2D>();
    trigger->SetSize({water.to - water.from, top - low});
    trigger->SetIsTrigger(true);
    auto* splashes = go->AddComponent<WaterSplash>();
    splashes->sound = splash;
    splashes->surface = water.surface;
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
    auto material = FlatMaterial("water", Color{1, 1, 1, 0.78f});
    material->shading = Shading::Water;
    AddMeshChild(*go, "Surface",
                 WaterMesh(lower, upper, kWaterZ, Color{0.35f, 0.65f, 0.95f, 1},
                           Color{0.08f, 0.22f, 0.55f, 1}),
                 {material});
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
    for (const char* f : {"sounds/crash_1.wav", "sounds/crash_2.wav", "sounds/crash_3.wav"}) {
        if (AudioClipRef clip = LoadContentSound(f))
            crashes.push_back(clip);
    }
    // The components need a clip to choose from; a missing file leaves silence.
    if (impacts.empty())
        impacts.push_back(AudioClip::Create("silence", std::vector<int16_t>(441, 0), 1, 44100));
    if (crashes.empty())
        crashes.push_back(impacts.front());
    // One drawing for the whole wreck: a rusty old car with dents, its glass gone dark.
    ArtMesh art;
    const Color ink{0.08f, 0.08f, 0.1f, 1};
    const Color paint{0.55f, 0.6f, 0.66f, 1};
    const Color rust{0.55f, 0.32f, 0.18f, 1};
    const std::vector<Vector2> body{{-2.05f, 0.3f}, {2.05f, 0.3f}, {2.1f, 0.72f}, {-2.02f, 0.78f}};
    const std::vector<Vector2> cabin{{-1.3f, 0.72f}, {1.35f, 0.72f}, {0.55f, 1.2f}, {-0.9f, 1.2f}};
    art.Outline(body, 0.01f, 0.04f, ink);
    art.Outline(cabin, 0.01f, 0.04f, ink);
    art.Polygon(body, 0.0f, paint, Color{0.35f, 0.38f, 0.42f, 1});
    art.Polygon(cabin, 0.0f, Color{0.6f, 0.65f, 0.7f, 1}, paint);
    art.Polygon({{-1.1f, 0.78f}, {-0.2f, 0.78f}, {-0.2f, 1.1f}, {-0.8f, 1.1f}}, -0.01f,
                Color{0.25f, 0.32f, 0.38f, 1}, Color{0.15f, 0.2f, 0.25f, 1});
    art.Polygon({{-0.08f, 0.78f}, {1.15f, 0.78f}, {0.5f, 1.1f}, {-0.08f, 1.1f}}, -0.01f,
                Color{0.25f, 0.32f, 0.38f, 1}, Color{0.15f, 0.2f, 0.25f, 1});
    art.Polygon({{-1.9f, 0.35f}, {-0.6f, 0.35f}, {-1.0f, 0.58f}}, -0.012f, rust);
    art.Polygon({{0.9f, 0.34f}, {1.6f, 0.34f}, {1.7f, 0.55f}, {1.2f, 0.62f}}, -0.012f, rust);
    art.Triangle({0.2f, 1.2f}, {0.42f, 1.2f}, {0.3f, 1.08f}, -0.013f, ink);
    art.Bar({-2.1f, 0.36f}, {-1.75f, 0.32f}, 0.1f, -0.015f, Color{0.3f, 0.3f, 0.32f, 1});
    art.Bar({1.8f, 0.3f}, {2.15f, 0.2f}, 0.1f, -0.015f, Color{0.3f, 0.3f, 0.32f, 1});
    for (float wx : {-1.3f, 1.3f}) {
        art.Disc({wx, 0.32f}, 0.36f, -0.02f, ink, 20);
        art.Disc({wx, 0.32f}, 0.31f, -0.022f, Color{0.14f, 0.14f, 0.15f, 1}, 20);
        art.Disc({wx, 0.32f}, 0.15f, -0.024f, Color{0.45f, 0.42f, 0.38f, 1}, 12);
    }
    const std::shared_ptr<Mesh> wreck = art.BuildMesh();
    auto material = FlatMaterial("wreck", Color::white());
    t->build = [impacts, crashes, wreck, material](SceneObject& root) {
        root.tag = kObstacleCarTag;
        root.AddComponent<CarColTrigger>()->sndCar = impacts;
        root.AddComponent<CarCrush>()->carCrush = crashes;
        // Sloped ends, so a truck's wheels can climb it.
        std::vector<Vector2> hull{{-2.1f, 0.05f}, {2.1f, 0.05f}, {1.55f, 0.75f},
                                  {0.55f, 1.2f},  {-0.9f, 1.2f}, {-1.5f, 0.75f}};
        auto* collider = root.AddComponent<PolygonCollider2D>();
        collider->SetPoints(hull);
        AddMeshChild(root, "Wreck", wreck, {material});
    };
    return t;
}

// The level's music player of a theme; the level's settings loader creates it and keeps it
// across loads. Made once per theme: the clip is shared by every level of the theme.
TemplateRef LevelMusicTemplate(LevelTheme theme) {
    static std::shared_ptr<ObjectTemplate> made[kLevelThemeCount];
    auto& t = made[static_cast<int>(theme)];
    if (!t)
        t = MusicTemplate("LevelMusic", LevelMusicFile(theme));
    return t;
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
        engine.RegisterTemplate(LevelMusicTemplate(LevelTheme::Grass));
}

namespace {

// What the level scenes share: the car templates, made when a level is first entered (a broken
// car file is reported once), and each level's definition, read when it is first entered.
struct LevelLibrary {
    explicit LevelLibrary(LevelSceneSettings s) : settings(std::move(s)) {}
    const std::vector<TemplateRef>& Cars() {
        // A car whose file did not load stays a hole, so every car keeps its number.
        if (!carsMade) {
            cars = MakeCarTemplates(LoadCarSpecs(DataFolder() + "/cars"), CrashRules::Level);
            carsMade = true;
        }
        return cars;
    }
    // Reads level n unless it was read; a level that fails is reported each time it is asked
    // for (its files may have been mended meanwhile) and cannot be built.
    bool Check(int n) {
        if (levels[n - 1])
            return true;
        const std::string folder = n == settings.levelDirLevel ? settings.levelDir : LevelFolder(n);
        auto level = LoadLevel(folder, n);
        if (!level) {
            Log::Error("Level " + std::to_string(n) + " left out: " + level.error());
            return false;
        }
        levels[n - 1] = std::make_shared<const LevelDefinition>(std::move(level).value());
        return true;
    }

    const LevelSceneSettings settings;
    std::vector<TemplateRef> cars;
    bool carsMade = false;
    std::shared_ptr<const LevelDefinition> levels[kLevelCount];
};

}  // namespace

void RegisterLevels(Engine& engine, const LevelSceneSettings& settings) {
    auto library = std::make_shared<LevelLibrary>(settings);
    for (int n = 1; n <= kLevelCount; ++n) {
        engine.RegisterScene(
            LevelSceneName(n), n,
            [library, n](Scene& s) {
                // The check ran when the scene was asked for: the level is there.
                if (library->Check(n))
                    BuildLevel(s, *library->levels[n - 1], library->Cars(), library->settings);
            },
            [library, n] { return library->Check(n); });
    }
}

namespace {

// What the first pass of a level entry found when it was built, for the pass that plays.
struct EntryStart {
    int level = 0;
    int frame = -1;  // the frame whose end the first pass was built at (or before)
    double accumulator = 0.0;
    Random::State random;
};
std::optional<EntryStart> entryStart;

// A level plays the same whatever pass it is built in: the pass that plays (the reload flag
// says so) starts where the entry's first pass started, so the frame the first pass ran
// leaves neither its random draws nor its part of a physics step behind. A level entered with
// the flag already set is built once and starts from the entry as it is.
void StartLikeTheEntry(int level) {
    const bool plays = save::keys::Loaded.Get() == save::kLoadedReloading;
    const int frame = Time::SaveClocks().frameCount;
    if (!plays) {
        entryStart = EntryStart{level, frame, Time::SaveClocks().accumulator, Random::SaveState()};
        return;
    }
    // The reload comes at the end of the frame after the first pass's build.
    if (entryStart && entryStart->level == level && frame - entryStart->frame <= 1) {
        Time::Clocks clocks = Time::SaveClocks();
        clocks.accumulator = entryStart->accumulator;
        Time::RestoreClocks(clocks);
        Random::RestoreState(entryStart->random);
    }
    entryStart.reset();
}

}  // namespace

void BuildLevel(Scene& scene, const LevelDefinition& level, const std::vector<TemplateRef>& cars,
                const LevelSceneSettings& settings) {
    Engine& engine = Engine::Current();
    if (RunObserver* observer = CurrentRunObserver())
        observer->OnLevelBuilding(level.LevelCompleted, settings.car.value_or(-1), level.folder);
    StartLikeTheEntry(level.LevelCompleted);
    RegisterLevelContent(engine);
    const GroundProfile ground(*level.spline, level.terrain->segmentsLength);

    // The start point first: it creates the truck before anything else starts and looks for it.
    SceneObject* start = SceneObject::Create("StartPoint");
    const float startX = settings.startX.value_or(level.startX);
    start->transform().SetPosition({startX, ground.HeightAt(startX) + kStartClearance, 0});
    if (settings.startX)
        start->transform().SetEulerAngles({0, 0, ground.SlopeAt(startX)});
    auto* startPoint = start->AddComponent<StartPoint>();
    startPoint->cars = cars;
    if (settings.car)
        startPoint->overrideCarID = *settings.car;

    SceneObject* cameraObject = SceneObject::Create("Main Camera");
    cameraObject->tag = kMainCameraTag;
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    // Upright phones see as much road ahead as a 4:3 screen does.
    camera->minAspect = 4.0f / 3.0f;
    DressSky(*cameraObject->AddComponent<SkyBackdrop>(), level.theme);
    ApplyThemeLight(level.theme);
    cameraObject->AddComponent<GroundDust>()->dust = ThemeDust(level.theme);
    cameraObject->transform().SetPosition({startX, ground.HeightAt(startX) + 3.0f, -15.0f});
    cameraObject->AddComponent<SmoothFollow2D>();

    LevelTerrainAssets assets = FreshTerrainAssets(level);
    SceneObject* terrainObject = SceneObject::Create("Terrain");
    auto* terrain = terrainObject->AddComponent<EditableTerrainGenerator>();
    terrain->terrainData = assets.terrain;
    terrain->splineData = assets.spline;
    terrain->prefabPoolData = assets.prefabs;
    SetUpDrivingTerrain(*terrain, camera);

    BuildFinish(level.levelLength, ground, level);
    for (size_t i = 0; i < level.slowZones.size(); ++i)
        BuildSlowZone(level.slowZones[i], ground, static_cast<int>(i));
    const AudioClipRef splash =
        level.water.empty() ? nullptr : LoadContentSound("sounds/splash.wav");
    for (size_t i = 0; i < level.water.size(); ++i)
        BuildWater(level.water[i], ground, static_cast<int>(i), splash);
    TemplateRef car = engine.FindTemplate("ObstacleCar");
    // Faded paints, so a pile of wrecks is not one car many times.
    const Color paints[] = {{1.0f, 1.0f, 1.0f, 1},
                            {1.25f, 0.8f, 0.7f, 1},
                            {0.9f, 1.2f, 0.85f, 1},
                            {1.3f, 1.15f, 0.6f, 1},
                            {0.85f, 0.85f, 1.15f, 1}};
    for (size_t i = 0; i < level.obstacleCars.size(); ++i) {
        const float x = level.obstacleCars[i];
        // Seated on the ground, tilted with it, sunk a little so it never floats on a bump.
        Vector3 at{x, ground.HeightAt(x) - 0.08f, kObjectZ};
        SceneObject* wreck = Instantiate(*car, at, Quaternion::Euler(0, 0, ground.SlopeAt(x)));
        Transform* look = wreck->transform().Find("Wreck");
        auto* r = look != nullptr ? look->sceneObject().GetComponent<MeshRenderer>() : nullptr;
        if (r != nullptr && !r->sharedMaterials.empty() && r->sharedMaterials[0]) {
            auto tinted = std::make_shared<Material>(*r->sharedMaterials[0]);
            tinted->color = paints[i % std::size(paints)];
            r->sharedMaterials = {tinted};
        }
    }

    // The rules and the display, with this level's settings.
    LevelUi ui = BuildLevelUi(scene);
    if (ui.settingsLoader != nullptr)
        ui.settingsLoader->musicPrefab = LevelMusicTemplate(level.theme);
    if (ui.gameManager != nullptr) {
        ui.gameManager->levelLength = level.levelLength;
        ui.gameManager->LevelCompleted = level.LevelCompleted;
        ui.gameManager->NextLevelUnlock = level.NextLevelUnlock;
        ui.gameManager->NextLevelScene = level.NextLevelScene;
    }
    // The hint on how to drive belongs to the first level.
    if (ui.controlsHint != nullptr && level.LevelCompleted != 1)
        ui.controlsHint->hint = nullptr;

    SceneObject* report = SceneObject::Create("LevelReport");
    auto* r = report->AddComponent<LevelReport>();
    r->manager = ui.gameManager;
    r->display = ui.uiController;
    r->level = level.LevelCompleted;
    // A headless run ends with its end panel; in a window the panel stays for the player.
    r->stopAtEnd = Application::isHeadless() && settings.headlessStopsAtEndPanel;
    if (settings.autopilot)
        SceneObject::Create("Autopilot")->AddComponent<LevelAutopilot>();
    else if (settings.throttleOnly)
        SceneObject::Create("ThrottleDriver")->AddComponent<ThrottleDriver>();
}

}  // namespace gpr

#include "app/content/LevelScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "app/content/ControllerUiScene.h"
#include "app/content/Decorations.h"
#include "app/harness/LevelRun.h"
#include "level/GameManager.h"
#include "level/ObstacleCarSounds.h"
#include "level/Pause.h"
#include "level/SettingsLoader.h"
#include "level/UiController.h"
#include "platform/app/Application.h"
#include "platform/assets/DataPath.h"
#include "platform/assets/TempFolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "save/PrefKeys.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "vehicle/CarController.h"
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/StartPoint.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

// An engine with the level scenes registered, on a store in memory.
class LevelSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Application::SetHeadless(true);
        Prefs::SetStore(MakeMemoryPrefsStore());
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
    }
    void TearDown() override { Prefs::SetStore(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    template <typename T>
    int Count() {
        return static_cast<int>(engine.FindAll<T>().size());
    }
    std::vector<SceneObject*> Tagged(const char* tag) {
        std::vector<SceneObject*> out;
        for (SceneObject* go : engine.AllObjects()) {
            if (go->HasTag(tag))
                out.push_back(go);
        }
        return out;
    }
    // A copy of a shipped level's folder.
    void CopyLevel(int n, const test::TempFolder& to) {
        for (const auto& e : fs::directory_iterator(LevelFolder(n)))
            fs::copy_file(e.path(), fs::path(to.path()) / e.path().filename());
    }
    Engine engine;
};

TEST_F(LevelSceneTest, EachLevelIsItsSceneAtItsBuildIndexWithItsSettings) {
    RegisterLevels(engine, {});
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        auto level = LoadLevel(LevelFolder(n), n);
        ASSERT_TRUE(level) << level.error();
        EXPECT_TRUE(engine.HasScene(LevelSceneName(n)));
        // Loading by build index gives the scene of that name (after the double load, too).
        engine.LoadScene(n);
        Frames(3);
        ASSERT_NE(engine.activeScene(), nullptr);
        EXPECT_EQ(engine.activeScene()->name(), LevelSceneName(n));
        EXPECT_EQ(engine.activeScene()->buildIndex(), n);
        auto* gm = engine.FindSingle<GameManager>();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->LevelCompleted, n);
        EXPECT_EQ(gm->NextLevelUnlock, n < kLevelCount ? n + 1 : 0);
        EXPECT_EQ(gm->NextLevelScene, n + 1);
        EXPECT_EQ(gm->levelLength, level.value().levelLength);
    }
}

// Every level is dressed: a start banner, the finish gate at its finish, flags on its kickers
// and scenery along the road, all of it pictures only (a sprite, nothing that collides, triggers
// or runs) standing on the ground's chunks, so it hides with them.
TEST_F(LevelSceneTest, DecorationsDressEveryLevelAndArePicturesOnly) {
    RegisterLevels(engine, {});
    std::set<std::string> kinds;
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelDefinition level = LoadLevel(LevelFolder(n), n).value();
        engine.LoadScene(LevelSceneName(n));
        Frames(5);  // through the double load, to the terrain's start
        int decorations = 0;
        bool banner = false;
        bool gate = false;
        for (SceneObject* go : engine.AllObjects()) {
            const std::string& name = go->name;
            const auto clone = name.find("(Clone)");
            if (clone == std::string::npos)
                continue;
            const std::string templ = name.substr(0, clone);
            const auto& names = DecorationNames();
            if (std::find(names.begin(), names.end(), templ) == names.end())
                continue;
            ++decorations;
            kinds.insert(templ);
            ASSERT_EQ(go->components().size(), 1u) << name << ": only its sprite";
            EXPECT_NE(go->GetComponent<SpriteRenderer>(), nullptr) << name;
            ASSERT_NE(go->transform().parent(), nullptr);
            EXPECT_EQ(go->transform().parent()->sceneObject().name, "Chunk") << name;
            const float x = go->transform().position().x;
            banner = banner || (templ == "StartBanner" && std::fabs(x - level.startX - 4) < 1);
            gate = gate || (templ == "FinishGate" && std::fabs(x - level.levelLength) < 0.5f);
            for (const LevelWater& w : level.water)
                EXPECT_FALSE(x > w.from && x < w.to) << name << " stands in water at " << x;
        }
        EXPECT_GT(decorations, 30);
        EXPECT_TRUE(banner);
        EXPECT_TRUE(gate);
    }
    EXPECT_GE(kinds.size(), 8u);
}

TEST_F(LevelSceneTest, ALevelHoldsItsPiecesOnceAndInOrder) {
    RegisterLevels(engine, {});
    for (int n : {1, 5, 10}) {
        SCOPED_TRACE("level " + std::to_string(n));
        const LevelDefinition level = LoadLevel(LevelFolder(n), n).value();
        GroundProfile ground(*level.spline, level.terrain->segmentsLength);
        engine.LoadScene(LevelSceneName(n));
        Frames(3);
        // The start point comes first, so the truck exists before anything looks for it.
        std::vector<SceneObject*> objects = engine.activeScene()->objects();
        ASSERT_FALSE(objects.empty());
        EXPECT_NE(objects.front()->GetComponent<StartPoint>(), nullptr);
        EXPECT_EQ(Count<StartPoint>(), 1);
        EXPECT_EQ(Count<GameManager>(), 1);
        EXPECT_EQ(Count<UiController>(), 1);
        EXPECT_EQ(Count<Pause>(), 1);
        EXPECT_EQ(Count<SettingsLoader>(), 1);
        EXPECT_EQ(Count<SmoothFollow2D>(), 1);
        EXPECT_EQ(Count<CarController>(), 1);
        // The music player of the level's theme, named as the settings loader looks for it.
        ASSERT_NE(engine.FindTemplate("LevelMusic"), nullptr);
        TemplateRef music = engine.FindSingle<SettingsLoader>()->musicPrefab;
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->name, "LevelMusic");
        SceneObject* probe = SceneObject::Create("MusicProbe");
        music->build(*probe);
        ASSERT_NE(probe->GetComponent<AudioSource>(), nullptr);
        ASSERT_NE(probe->GetComponent<AudioSource>()->clip, nullptr);
        EXPECT_EQ(probe->GetComponent<AudioSource>()->clip->name,
                  std::string("level_music_") + ThemeName(level.theme));
        DestroyNow(probe);

        // Every chunk of the terrain is ground.
        auto* terrain = engine.FindSingle<EditableTerrainGenerator>();
        ASSERT_NE(terrain, nullptr);
        EXPECT_EQ(terrain->GetChunksCount(),
                  static_cast<int>(level.spline->controlPoints->size() - 1) / 3);
        for (int i = 0; i < terrain->GetChunksCount(); ++i)
            EXPECT_EQ(terrain->GetChunkSceneObject(i)->tag, "Ground") << "chunk " << i;

        // The finish stands at the level's length and reaches well above the ground there.
        std::vector<SceneObject*> finish = Tagged("Finish");
        ASSERT_EQ(finish.size(), 1u);
        Vector3 at = finish[0]->transform().position();
        EXPECT_FLOAT_EQ(at.x, level.levelLength);
        auto* box = finish[0]->GetComponent<BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        float top = at.y + box->offset().y + box->size().y / 2;
        float bottom = at.y + box->offset().y - box->size().y / 2;
        EXPECT_GT(top, ground.HeightAt(level.levelLength) + 20.0f);
        EXPECT_LT(bottom, ground.HeightAt(level.levelLength));

        // Slow zones: one per entry, none overlapping another.
        std::vector<SceneObject*> slow = Tagged("Slow");
        ASSERT_EQ(slow.size(), level.slowZones.size());
        std::vector<std::pair<float, float>> spans;
        for (SceneObject* z : slow) {
            auto* b = z->GetComponent<BoxCollider2D>();
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isTrigger());
            float cx = z->transform().position().x;
            spans.push_back({cx - b->size().x / 2, cx + b->size().x / 2});
            // Seen before it is entered: a tint over its ground from end to end, a gate post at
            // each end.
            Transform* tint = z->transform().Find("Tint");
            ASSERT_NE(tint, nullptr);
            auto* mesh = tint->sceneObject().GetComponent<MeshFilter>();
            ASSERT_TRUE(mesh != nullptr && mesh->sharedMesh);
            float lo = 1e9f;
            float hi = -1e9f;
            for (const Vector3& v : mesh->sharedMesh->vertices()) {
                lo = std::min(lo, v.x);
                hi = std::max(hi, v.x);
            }
            EXPECT_NEAR(cx + lo, spans.back().first, 0.01f);
            EXPECT_NEAR(cx + hi, spans.back().second, 0.01f);
            int posts = 0;
            for (Transform* child : z->transform().children())
                posts += child->sceneObject().name == "GatePost" ? 1 : 0;
            EXPECT_EQ(posts, 2);
        }
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_LT(spans[i - 1].second, spans[i].first);

        EXPECT_EQ(Tagged("Water").size(), level.water.size());
        std::vector<SceneObject*> cars = Tagged("CarCol");
        ASSERT_EQ(cars.size(), level.obstacleCars.size());
        for (SceneObject* car : cars) {
            EXPECT_NE(car->GetComponent<CarColTrigger>(), nullptr);
            EXPECT_NE(car->GetComponent<CarCrush>(), nullptr);
            // Standing on the ground.
            Vector3 p = car->transform().position();
            EXPECT_NEAR(p.y, ground.HeightAt(p.x), 0.2f);
        }
    }
}

// The first pass of the double load asks for the on-screen controls too; the reload must not
// leave them twice (two pause buttons, two sets of driving buttons).
TEST_F(LevelSceneTest, EnteringALevelOnAFreshStoreLeavesOneSetOfControls) {
    RegisterLevels(engine, {});
    for (int n : {1, 10}) {
        SCOPED_TRACE("level " + std::to_string(n));
        Prefs::SetStore(MakeMemoryPrefsStore());
        engine.LoadScene(LevelSceneName(n));
        Frames(10);
        EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedPlaying);
        int overlays = 0;
        for (Scene* s : engine.loadedScenes())
            overlays += s->name() == "ControllerUi" ? 1 : 0;
        EXPECT_EQ(overlays, 1);
        EXPECT_EQ(Count<CarInput>(), 1);
        int pauseButtons = 0;
        for (SceneObject* go : engine.AllObjects())
            pauseButtons += go->name == kPauseButton ? 1 : 0;
        EXPECT_EQ(pauseButtons, 1);
    }
}

// Levels are read when first asked for: a broken one is reported then (file and field), every
// time it is asked for, and never replaces the scene that is playing.
TEST_F(LevelSceneTest, ABrokenLevelIsReportedWhenAskedForAndTheOthersPlay) {
    test::TempFolder broken;
    CopyLevel(3, broken);
    auto level = nlohmann::ordered_json::parse(broken.Read(kLevelFileName));
    level["levelLength"] = "far";
    broken.Write(kLevelFileName, level.dump(2));
    const std::string before = broken.Read(kLevelFileName);

    LevelSceneSettings settings;
    settings.levelDir = broken.path();
    settings.levelDirLevel = 3;
    {
        LogCapture log;
        RegisterLevels(engine, settings);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "nothing is read before a level is asked for";
    }
    EXPECT_TRUE(engine.HasScene("Level3"));

    engine.LoadScene("Level4");
    Frames(3);
    ASSERT_EQ(engine.activeScene()->name(), "Level4");
    // Starting the broken level logs and loads nothing, by name or by build index.
    {
        LogCapture log;
        EXPECT_FALSE(engine.SceneLoadable("Level3"));
        engine.LoadScene("Level3");
        engine.LoadScene(3);
        engine.LoadSceneAsync(3);
        Frames(3);
        EXPECT_EQ(log.Count(LogLevel::Error), 4);
        EXPECT_EQ(log.Count(LogLevel::Error, broken.File(kLevelFileName) + ": levelLength"), 4);
    }
    EXPECT_EQ(engine.activeScene()->name(), "Level4");
    EXPECT_EQ(broken.Read(kLevelFileName), before);

    // Mended, it starts.
    std::ifstream original(fs::path(LevelFolder(3)) / kLevelFileName);
    broken.Write(kLevelFileName, std::string(std::istreambuf_iterator<char>(original), {}));
    EXPECT_TRUE(engine.SceneLoadable("Level3"));
    engine.LoadScene(3);
    Frames(3);
    EXPECT_EQ(engine.activeScene()->name(), "Level3");
}

// Both builds of a level entry (the reload flag's double load) read the car folder and place
// the car: a broken car file and a car number not in the list are each said once.
TEST(LevelSceneMessages, ALevelEntrySaysEachCarProblemOnce) {
    test::TempFolder data;
    for (const auto& e : fs::directory_iterator(GPR_DATA_DIR)) {
        if (e.path().filename() != "cars")
            fs::create_directory_symlink(e.path(), fs::path(data.path()) / e.path().filename());
    }
    data.Write("cars/car1.json", "{ \"name\": ");
    for (int n : {0, 2})
        fs::copy_file(std::string(GPR_DATA_DIR) + "/cars/car" + std::to_string(n) + ".json",
                      data.File("cars/car" + std::to_string(n) + ".json"));
    const std::string shipped = DataDirectory::Path();
    DataDirectory::Set(data.path());
    LogCapture log;
    LevelRunOptions o;
    o.level = 1;
    o.car = 7;
    o.maxFrames = 10;
    EXPECT_TRUE(RunLevelHeadless(o).loaded);
    DataDirectory::Set(shipped);
    EXPECT_EQ(log.Count(LogLevel::Error, data.File("cars/car1.json")), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Car 7 from the command line is not in the car list"),
              1);
}

TEST_F(LevelSceneTest, PlayingALevelNeverWritesItsFiles) {
    test::TempFolder dir;
    CopyLevel(2, dir);
    std::map<std::string, std::string> bytes;
    std::map<std::string, fs::file_time_type> times;
    for (const std::string& name : dir.Entries()) {
        bytes[name] = dir.Read(name);
        times[name] = fs::last_write_time(dir.File(name));
    }
    LevelSceneSettings settings;
    settings.levelDir = dir.path();
    settings.levelDirLevel = 2;
    settings.autopilot = true;
    RegisterLevels(engine, settings);
    engine.LoadScene("Level2");
    Frames(60 * 20);
    // Retry builds it again.
    engine.LoadScene("Level2");
    Frames(60);
    EXPECT_EQ(dir.Entries().size(), bytes.size());
    for (const auto& [name, text] : bytes) {
        EXPECT_EQ(dir.Read(name), text) << name;
        EXPECT_EQ(fs::last_write_time(dir.File(name)), times[name]) << name;
    }
}

TEST_F(LevelSceneTest, ALevelFolderGivenForATestDriveReplacesThatLevelOnly) {
    test::TempFolder dir;
    CopyLevel(1, dir);
    auto level = nlohmann::ordered_json::parse(dir.Read(kLevelFileName));
    const float shorter = level["levelLength"].get<float>() - 100.0f;
    level["levelLength"] = shorter;
    dir.Write(kLevelFileName, level.dump(2));
    LevelSceneSettings settings;
    settings.levelDir = dir.path();
    settings.levelDirLevel = 1;
    RegisterLevels(engine, settings);
    engine.LoadScene("Level1");
    Frames(3);
    ASSERT_NE(engine.FindSingle<GameManager>(), nullptr);
    EXPECT_EQ(engine.FindSingle<GameManager>()->levelLength, shorter);
    engine.LoadScene("Level2");
    Frames(3);
    EXPECT_EQ(engine.FindSingle<GameManager>()->levelLength,
              LoadLevel(LevelFolder(2), 2).value().levelLength);
}

TEST(LevelSceneNames, LevelNumbersAndSceneNamesMatch) {
    for (int n = 1; n <= kLevelCount; ++n) {
        EXPECT_EQ(LevelSceneName(n), "Level" + std::to_string(n));
        EXPECT_EQ(LevelNumberOfScene(LevelSceneName(n)), n);
    }
    // Near misses must give 0, the value for "not a level": numbers out of range, wrong case, no
    // digits, and a leading zero that would otherwise alias level 1.
    for (const char* other : {"Level0", "Level11", "level1", "Level", "Level01", "DriveDemo", ""})
        EXPECT_EQ(LevelNumberOfScene(other), 0) << other;
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

// On an upright phone screen the level's camera still shows the road ahead of the truck that a
// 4:3 screen shows (before, a 405x720 view showed about two truck lengths in all).
TEST(LevelSceneCamera, AnUprightScreenKeepsTheRoadAhead) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    float ahead[2] = {0, 0};
    int i = 0;
    for (int width : {960, 405}) {
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(width, 720);
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        RegisterLevels(engine, {});
        engine.LoadSceneNow(LevelSceneName(1));
        for (int f = 0; f < 120; ++f)
            engine.Frame(1.0f / 60.0f);
        Camera* camera = Camera::main();
        auto* car = engine.FindSingle<CarController>();
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(car, nullptr);
        const float depth = -camera->transform().position().z;
        ahead[i++] =
            camera->ViewportToWorldPoint({1, 0.5f, depth}).x - car->transform().position().x;
    }
    Prefs::SetStore(nullptr);
    EXPECT_GT(ahead[0], 6.0f);
    EXPECT_GE(ahead[1], ahead[0] * 0.95f)
        << "portrait road ahead " << ahead[1] << " vs 4:3 " << ahead[0];
}

}  // namespace
}  // namespace gpr

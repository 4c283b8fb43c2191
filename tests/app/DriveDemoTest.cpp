#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "DriveDemoStart.h"
#include "app/demos/DriveDemo.h"
#include "app/formats/CarFile.h"
#include "platform/GoldenHash.h"
#include "platform/app/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/physics2d/PhysicsDemo.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/box2d/World2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"
#include "vehicle/CarController.h"

namespace gpr {
namespace {

// A minute of held throttle over seeded endless terrain, as the headless autopilot drives it.
struct DriveResult {
    float x = 0;
    bool broken = false;
    std::string trace;
    uint64_t hash = test::kHashBasis;  // every body's state at every step
};

DriveResult Drive(int car, uint32_t seed, int frames,
                  detail::World2D::ZoneCheck* checkZones = nullptr) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    Random::InitState(seed);
    Engine engine;
    engine.GetOrAddSystem<RenderSystem>();
    if (checkZones != nullptr)
        engine.GetOrAddSystem<detail::World2D>().checkZonesAgainstBox2D = true;
    DriveDemoSettings settings;
    settings.autopilot = true;
    settings.car = car;
    settings.terrainSeed = seed;
    test::StartDriveDemo(engine, settings);
    DriveResult r;
    std::ostringstream trace;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(1.0f / 60.0f);
        test::FoldHash(r.hash, HashBodyStates(engine.FindAll<Rigidbody2D>()));
        CarController* cc = FindSingle<CarController>();
        if (cc != nullptr && i % 30 == 0) {
            trace << "t=" << i / 60.0f << " x=" << cc->transform().position().x
                  << " y=" << cc->transform().position().y << " rot=" << cc->Body->rotation()
                  << " v=" << cc->Body->velocity().x << (cc->engineBroke ? " BROKEN" : "") << "\n";
        }
        if (cc != nullptr) {
            r.x = cc->transform().position().x;
            r.broken = cc->engineBroke;
        }
    }
    r.trace = trace.str();
    if (checkZones != nullptr)
        *checkZones = engine.GetOrAddSystem<detail::World2D>().zoneCheck();
    Prefs::SetStore(nullptr);
    return r;
}

TEST(DriveDemoTest, EveryCarDrivesAMinuteOverSeededTerrainWithoutBreaking) {
    const int cars = static_cast<int>(LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars").size());
    ASSERT_GE(cars, 6);
    for (int car = 0; car < cars; ++car) {
        for (uint32_t seed : {11u, 22u, 33u}) {
            DriveResult r = Drive(car, seed, 60 * 60);
            EXPECT_FALSE(r.broken) << "car " << car << " seed " << seed << "\n" << r.trace;
            EXPECT_GT(r.x, 250.0f) << "car " << car << " seed " << seed << "\n" << r.trace;
        }
    }
}

// Over endless terrain, whose pickups come and go with its chunks, the zones find at every step
// the overlaps Box2D's own sensors find (they deliver the events in this run).
TEST(DriveDemoTest, ZonesFindWhatBox2DsSensorsFindOnEndlessTerrain) {
    detail::World2D::ZoneCheck check;
    DriveResult r = Drive(0, 2, 60 * 60, &check);
    EXPECT_FALSE(r.broken) << r.trace;
    EXPECT_EQ(check.mismatches, 0) << check.first;
    EXPECT_GT(check.overlaps, 100);
}

// Nine drives (three cars, three seeds) of a minute of the headless autopilot, every body's
// state at every step folded into one hash: the order hooks run in, the physics and the ground
// must give the same drives to the last bit in every build of this code (normal and sanitizer
// builds). GPR_UPDATE_GOLDEN=1 rewrites it after a deliberate change to the trucks, the
// terrain, the autopilot or the physics.
TEST(DriveDemoTest, HeadlessDrivesMatchTheGoldenHash) {
    uint64_t hash = test::kHashBasis;
    for (int car = 0; car < 3; ++car) {
        for (uint32_t seed : {1u, 2u, 3u}) {
            DriveResult r = Drive(car, seed, 60 * 60);
            uint32_t x = 0;
            std::memcpy(&x, &r.x, sizeof x);
            test::FoldHash(hash, r.hash);
            test::FoldHash(hash, x);
        }
    }
    test::ExpectGoldenHash(std::string(GPR_APP_TEST_DIR) + "/golden/drive_demo_autopilot.hash",
                           test::HashHex(hash));
}

// The same drive twice in one process gives the same bits: nothing of one run leaks into the
// next.
TEST(DriveDemoTest, TheSameDriveTwiceIsTheSameToTheLastBit) {
    const DriveResult first = Drive(1, 2, 60 * 60);
    const DriveResult second = Drive(1, 2, 60 * 60);
    EXPECT_EQ(test::HashHex(second.hash), test::HashHex(first.hash));
    EXPECT_EQ(second.x, first.x);
    EXPECT_GT(first.x, 250.0f) << first.trace;
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

TEST(DriveDemoTest, APlayersRunStartsOverAfterACrashOrOnR) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    Engine engine;
    engine.GetOrAddSystem<RenderSystem>();
    engine.GetOrAddSystem<InputSystem>();
    test::StartDriveDemo(engine);
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0f / 60.0f);
    Ref<CarController> first = FindSingle<CarController>();
    ASSERT_TRUE(first);
    first->Breakeuy();
    for (int i = 0; i < 2 * 60; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(first);  // still looking at the wreck
    for (int i = 0; i < 2 * 60; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(first);  // the scene was loaded again
    Ref<CarController> second = FindSingle<CarController>();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->engineBroke);

    InputSystem::Get().QueueKey(KeyCode::R, true);
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(second);
    EXPECT_TRUE(FindSingle<CarController>());
    Prefs::SetStore(nullptr);
}

// The sandbox keeps the driving buttons but not the level's distance bar and pause button:
// Esc stays the window's, and leaving the game pauses nothing.
TEST(DriveDemoTest, TheSandboxShowsTheDrivingButtonsWithoutLevelWidgets) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    {
        Engine engine;
        engine.GetOrAddSystem<RenderSystem>();
        engine.GetOrAddSystem<InputSystem>();
        engine.RegisterScene("DriveDemo", -1, [](Scene& s) { BuildDriveDemo(s, {}); });
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        engine.LoadSceneNow("DriveDemo");
        for (int i = 0; i < 30; ++i)
            engine.Frame(1.0f / 60.0f);
        EXPECT_NE(SceneObject::Find("GasButton"), nullptr);
        EXPECT_NE(SceneObject::Find("BrakeButton"), nullptr);
        EXPECT_EQ(SceneObject::Find(kDistanceDisplay), nullptr);
        EXPECT_EQ(SceneObject::Find(kPauseButton), nullptr);
        EXPECT_FALSE(Application::escapeClaimed());
        Application::SetInBackground(true);
        engine.Frame(1.0f / 60.0f);
        Application::SetInBackground(false);
        EXPECT_EQ(Time::timeScale(), 1.0f);
    }
    Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

// How close the view comes to showing the world's edges, and how much road it shows ahead.
struct ViewMargins {
    float belowSlab = 1e9f;     // view bottom above the slab's flat base (> 0: base hidden)
    float rightOfStart = 1e9f;  // view's left edge right of the course's start (> 0: hidden)
    float roadAhead = 1e9f;     // from the truck to the view's right edge, at the nearest zoom
    int groundGaps = 0;         // view columns without a shown chunk of ground, all frames
};

// Drives the sandbox on a screen of this size and records the worst margins over the run, at
// the nearest (8) and furthest (16) camera distances the truck's zoom uses.
ViewMargins MarginsOn(int width, int height, bool autopilot, int frames) {
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    Random::InitState(4);
    ViewMargins m;
    {
        Engine engine;
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(width, height);
        engine.GetOrAddSystem<InputSystem>();
        DriveDemoSettings settings;
        settings.autopilot = autopilot;
        settings.terrainSeed = 4;
        test::StartDriveDemo(engine, settings);
        Ref<CarController> seen;
        int settled = 0;
        for (int i = 0; i < frames; ++i) {
            if (!autopilot && i == frames / 2)
                InputSystem::Get().QueueKey(KeyCode::R, true);  // a restart half-way
            engine.Frame(1.0f / 60.0f);
            Camera* cam = Camera::main();
            auto* terrain = FindSingle<EndlessTerrainGenerator>();
            CarController* car = FindSingle<CarController>();
            // The camera takes its place at the end of its first frame (and again after a
            // restart, which brings a new truck).
            if (car != seen) {
                seen = car;
                settled = 0;
            }
            if (cam == nullptr || terrain == nullptr || car == nullptr || ++settled < 3)
                continue;
            const TerrainDataCea& t = *terrain->terrainData;
            const float base = terrain->transform().TransformPoint({0, -t.height, 0}).y;
            const float start = terrain->transform().TransformPoint({0, 0, 0}).x;
            const Vector3 at = cam->transform().position();
            for (float distance : {8.0f, 16.0f}) {
                // The slab's front face lies at z = 0, its top runs back to z = width.
                Vector2 front = cam->HalfExtentsAt(distance);
                Vector2 back = cam->HalfExtentsAt(distance + t.width);
                m.belowSlab = std::min(m.belowSlab, at.y - front.y - base);
                m.rightOfStart = std::min(m.rightOfStart, at.x - back.x - start);
                if (distance == 8.0f) {
                    m.roadAhead =
                        std::min(m.roadAhead, at.x + front.x - car->transform().position().x);
                }
            }
            // The chunks the generator shows cover the view as it is now.
            const Vector2 now = cam->HalfExtentsAt(-at.z);
            const ChunkPool& pool = *terrain->GetChunkPool();
            for (float vx : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                float x = terrain->transform()
                              .InverseTransformPoint({at.x + (2 * vx - 1) * now.x, 0, 0})
                              .x;
                int c = pool.GetChunkIndex(x);
                const SceneObject* go = c >= 0 && c < pool.GetChunksCount()
                                            ? pool.chunks[static_cast<size_t>(c)]->chunkObject.get()
                                            : nullptr;
                m.groundGaps += go != nullptr && go->activeSelf() ? 0 : 1;
            }
        }
    }
    Prefs::SetStore(nullptr);
    return m;
}

TEST(DriveDemoTest, TheViewNeverShowsTheWorldsEdgesAndKeepsRoadAhead) {
    struct Size {
        int w, h;
    };
    // A truck is about 3.5 units long; the road ahead holds a few of them on every screen.
    const float minRoadAhead = 6.0f;
    for (Size s : {Size{1280, 720}, Size{405, 720}, Size{720, 720}, Size{2560, 1080}}) {
        for (bool autopilot : {true, false}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) +
                         (autopilot ? " autopilot" : " restarted"));
            ViewMargins m = MarginsOn(s.w, s.h, autopilot, autopilot ? 40 * 60 : 4 * 60);
            EXPECT_GT(m.belowSlab, 0.0f) << "the slab's flat bottom shows";
            EXPECT_GT(m.rightOfStart, 0.0f) << "the course's left end shows";
            EXPECT_GT(m.roadAhead, minRoadAhead);
            EXPECT_EQ(m.groundGaps, 0) << "no ground under part of the view";
        }
    }
}

}  // namespace
}  // namespace gpr

#include <gtest/gtest.h>

#include <sstream>

#include "app/content/ControllerUiScene.h"
#include "app/demos/DriveDemo.h"
#include "platform/app/Application.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarController.h"

namespace gpr {
namespace {

// A minute of held throttle over seeded endless terrain, as the headless autopilot drives it.
struct DriveResult {
    float x = 0;
    bool broken = false;
    std::string trace;
};

DriveResult Drive(int car, uint32_t seed, int frames) {
    Application::SetHeadless(true);
    PlayerPrefs::SetStore(MakeMemoryPrefsStore());
    Random::InitState(seed);
    Engine engine;
    engine.GetOrAddSystem<RenderSystem>();
    DriveDemoSettings settings;
    settings.autopilot = true;
    settings.car = car;
    settings.terrainSeed = seed;
    engine.RegisterScene("DriveDemo", -1, [settings](Scene& s) { BuildDriveDemo(s, settings); });
    engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
    engine.LoadSceneNow("DriveDemo");
    DriveResult r;
    std::ostringstream trace;
    for (int i = 0; i < frames; ++i) {
        engine.Frame(1.0f / 60.0f);
        CarController* cc = FindObjectOfType<CarController>();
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
    PlayerPrefs::SetStore(nullptr);
    return r;
}

TEST(DriveDemoTest, EveryCarDrivesAMinuteOverSeededTerrainWithoutBreaking) {
    for (int car : {0, 1, 2}) {
        for (uint32_t seed : {11u, 22u, 33u}) {
            DriveResult r = Drive(car, seed, 60 * 60);
            EXPECT_FALSE(r.broken) << "car " << car << " seed " << seed << "\n" << r.trace;
            EXPECT_GT(r.x, 250.0f) << "car " << car << " seed " << seed << "\n" << r.trace;
        }
    }
}

// The truck's x after a minute of the headless autopilot, recorded on the build before the
// engine kept per-hook lists and the endless terrain released what lies behind: the order hooks
// run in, the physics and the ground must give the same drive to the last bit.
TEST(DriveDemoTest, HeadlessDrivesKeepTheirRecordedTruckX) {
    struct Case {
        int car;
        uint32_t seed;
        float truckX;
    };
    const Case cases[] = {
        {0, 1, 769.102234f}, {0, 2, 780.94104f},  {0, 3, 776.886475f},
        {1, 1, 868.92157f},  {1, 2, 889.814453f}, {1, 3, 880.354431f},
        {2, 1, 796.338806f}, {2, 2, 807.046509f}, {2, 3, 802.310181f},
    };
    for (const Case& c : cases) {
        DriveResult r = Drive(c.car, c.seed, 60 * 60);
        EXPECT_EQ(r.x, c.truckX) << "car " << c.car << " seed " << c.seed << "\n" << r.trace;
    }
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

TEST(DriveDemoTest, APlayersRunStartsOverAfterACrashOrOnR) {
    Application::SetHeadless(true);
    PlayerPrefs::SetStore(MakeMemoryPrefsStore());
    Engine engine;
    engine.GetOrAddSystem<RenderSystem>();
    engine.GetOrAddSystem<InputSystem>();
    engine.RegisterScene("DriveDemo", -1, [](Scene& s) { BuildDriveDemo(s, {}); });
    engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
    engine.LoadSceneNow("DriveDemo");
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0f / 60.0f);
    Ref<CarController> first = FindObjectOfType<CarController>();
    ASSERT_TRUE(first);
    first->Breakeuy();
    for (int i = 0; i < 2 * 60; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(first);  // still looking at the wreck
    for (int i = 0; i < 2 * 60; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(first);  // the scene was loaded again
    Ref<CarController> second = FindObjectOfType<CarController>();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->engineBroke);

    InputSystem::Get().QueueKey(KeyCode::R, true);
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(second);
    EXPECT_TRUE(FindObjectOfType<CarController>());
    PlayerPrefs::SetStore(nullptr);
}

}  // namespace
}  // namespace gpr

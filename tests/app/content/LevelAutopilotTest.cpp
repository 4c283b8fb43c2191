#include "app/harness/LevelAutopilot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelScene.h"
#include "app/formats/CarFile.h"
#include "app/formats/LevelFile.h"
#include "app/harness/LevelRun.h"
#include "level/Pause.h"
#include "platform/GoldenHash.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/PhysicsDemo.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/box2d/World2D.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr {
namespace {

// Every level, every car: the autopilot plays the real scene to its end panel.
class LevelAutopilotFinishes : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(LevelAutopilotFinishes, EveryLevelWithEveryCar) {
    auto [level, car] = GetParam();
    LevelRunOptions o;
    o.level = level;
    o.car = car;
    o.seed = static_cast<uint32_t>(100 + 3 * level + car);
    // Far more than any level takes, slow motion included.
    o.maxFrames = 60L * 60 * 6;
    LevelRunResult r = RunLevelHeadless(o);
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(r.outcome, RunOutcome::Finished)
        << "stopped at x " << r.truckX << " after " << r.frames << " frames";
    const float length = LoadLevel(LevelFolder(level), level).value().levelLength;
    EXPECT_GE(r.truckX, length - 5.0f);
    // A finish scores at least the distance; the run stopped by itself at the panel.
    EXPECT_GE(r.score, static_cast<int>(length));
    EXPECT_GT(r.time, 10.0f);
    EXPECT_LT(r.frames, o.maxFrames);
}

// Every car file of the data folder.
std::vector<int> CarNumbers() {
    std::vector<int> cars;
    const auto files = LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars");
    for (size_t i = 0; i < files.size(); ++i)
        cars.push_back(static_cast<int>(i));
    return cars;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelAutopilotFinishes,
                         ::testing::Combine(::testing::Range(1, kLevelCount + 1),
                                            ::testing::ValuesIn(CarNumbers())),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Car" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A level plays the same whatever pass of the reload flag's double load it is built in: entered
// on a fresh store (built twice, the second pass plays) and with the flag already set (built
// once), the same seed gives the same run, only one frame later.
TEST(LevelAutopilotTest, ALevelPlaysTheSameWhateverPassItIsBuiltIn) {
    for (int level : {1, 5}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelRunOptions o;
        o.level = level;
        o.seed = 1;
        o.maxFrames = 60L * 60 * 6;
        const LevelRunResult twice = RunLevelHeadless(o);
        o.fillStore = [] { save::keys::Loaded.Set(save::kLoadedReloading); };
        const LevelRunResult once = RunLevelHeadless(o);
        ASSERT_EQ(twice.outcome, RunOutcome::Finished);
        EXPECT_EQ(once.outcome, twice.outcome);
        EXPECT_EQ(once.score, twice.score);
        EXPECT_EQ(once.time, twice.time);
        EXPECT_EQ(once.truckX, twice.truckX);
        EXPECT_EQ(once.backFlips, twice.backFlips);
        EXPECT_EQ(once.frontFlips, twice.frontFlips);
        EXPECT_EQ(once.frames + 1, twice.frames) << "the first pass takes one frame";
    }
}

TEST(LevelAutopilotTest, WithoutInputTheTruckWaitsAtTheStartUntilTheTimeRunsOut) {
    for (int level : {1, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelRunOptions o;
        o.level = level;
        o.autopilot = false;
        o.maxFrames = 60 * 40;
        LevelRunResult r = RunLevelHeadless(o);
        ASSERT_TRUE(r.loaded);
        EXPECT_EQ(r.outcome, RunOutcome::Running);
        EXPECT_EQ(r.frames, o.maxFrames);
        EXPECT_EQ(r.score, 0);
        const float startX = LoadLevel(LevelFolder(level), level).value().startX;
        EXPECT_NEAR(r.truckX, startX, 3.0f);
        // The clock runs for a player who never moves.
        EXPECT_GT(r.time, 35.0f);
    }
}

TEST(LevelAutopilotTest, DrivesByHoldingTheOnScreenButtons) {
    LevelRunOptions o;
    o.level = 1;
    o.maxFrames = 240;
    int checked = 0;
    o.onFrame = [&](Engine& engine, long frame) {
        if (frame != o.maxFrames)
            return;
        auto* pilot = engine.FindSingle<LevelAutopilot>();
        auto* car = engine.FindSingle<CarController>();
        ASSERT_NE(pilot, nullptr);
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(pilot->gasHeld());
        // One finger is on the gas button, and the button drives the truck.
        int fingers = 0;
        for (SceneObject* go : engine.AllObjects()) {
            if (go->name == kGasButton)
                fingers += go->GetComponent<Button>()->pressCount();
        }
        EXPECT_EQ(fingers, 1);
        EXPECT_EQ(car->HoriTempValue(), 2.0f);
        EXPECT_GT(car->transform().position().x, 10.0f);
        ++checked;
    };
    LevelRunResult r = RunLevelHeadless(o);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(r.outcome, RunOutcome::Running);
}

// Retry from the pause view, again and again: each is a double load, and each leaves the level
// holding what the one before held: scenes, objects, audio sources, and none of the earlier
// loads' sound clips.
TEST(LevelAutopilotTest, RetryCyclesLeaveNothingBehind) {
    constexpr long kCycle = 240;
    constexpr int kCycles = 12;
    struct Census {
        size_t scenes = 0, objects = 0, sources = 0;
    };
    auto count = [](const Engine& engine) {
        Census c;
        c.scenes = engine.loadedScenes().size();
        engine.ForEachObject([&c](SceneObject& go) {
            ++c.objects;
            c.sources += go.GetComponents<AudioSource>().size();
            return true;
        });
        return c;
    };
    Census second, last;
    std::vector<std::weak_ptr<const AudioClip>> earlierClips;
    int retries = 0;
    int stillHeld = -1;
    LevelRunOptions o;
    o.level = 1;
    o.maxFrames = kCycle * (kCycles + 1);
    o.onFrame = [&](Engine& engine, long frame) {
        if (frame % kCycle != 0)
            return;
        if (frame == 2 * kCycle) {
            second = count(engine);
            for (AudioSource* s : engine.FindAll<AudioSource>())
                if (s->clip)
                    earlierClips.push_back(s->clip);
        }
        if (frame == (kCycles + 1) * kCycle) {
            // While the engine still runs: its end releases everything anyway.
            last = count(engine);
            for (const auto& clip : earlierClips)
                stillHeld += clip.expired() ? 0 : 1;
            return;
        }
        if (Pause* pause = engine.FindSingle<Pause>()) {
            pause->Retry();
            ++retries;
        }
    };
    LevelRunResult r = RunLevelHeadless(o);
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(retries, kCycles);
    EXPECT_EQ(r.controllerUis, 1);
    EXPECT_GT(second.objects, 0u);
    EXPECT_EQ(last.scenes, second.scenes);
    EXPECT_EQ(last.objects, second.objects);
    EXPECT_EQ(last.sources, second.sources);
    ASSERT_FALSE(earlierClips.empty());
    EXPECT_EQ(stillHeld, 0) << "clips of an earlier load are still held";
}

// Over whole levels played by the autopilot (coins, fuel, slow-motion zones, the finish), the
// zones find at every step the overlaps Box2D's own sensors find, which deliver the events in
// this run: the zones give the same events, in the same steps and order.
TEST(LevelAutopilotTest, ZonesFindWhatBox2DsSensorsFindOverWholeLevels) {
    for (int level : {1, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        detail::World2D::ZoneCheck check;
        LevelRunOptions o;
        o.level = level;
        o.seed = 20240611;
        o.maxFrames = 60L * 60 * 6;
        o.setUp = [](Engine& engine) {
            engine.GetOrAddSystem<detail::World2D>().checkZonesAgainstBox2D = true;
        };
        o.onFrame = [&check](Engine& engine, long) {
            check = engine.GetOrAddSystem<detail::World2D>().zoneCheck();
        };
        LevelRunResult r = RunLevelHeadless(o);
        ASSERT_TRUE(r.loaded);
        EXPECT_EQ(r.outcome, RunOutcome::Finished);
        EXPECT_EQ(check.mismatches, 0) << check.first;
        EXPECT_GT(check.overlaps, 500);
        EXPECT_GT(check.steps, 1000);
    }
}

// Level 1 played whole by the autopilot on car 0 with a fixed seed, hashed frame by frame: the
// state of every body in the scene after each frame, then what the run scored.
struct HashedRun {
    uint64_t hash = test::kHashBasis;
    LevelRunResult result;
};

// extraTrigger: a static trigger nobody ever touches, far off the road, is added at the start.
HashedRun RunHashed(bool extraTrigger = false) {
    HashedRun run;
    LevelRunOptions o;
    o.level = 1;
    o.car = 0;
    o.seed = 20240611;
    o.maxFrames = 60L * 60 * 6;
    o.onFrame = [&run, extraTrigger](Engine& engine, long frame) {
        if (extraTrigger && frame == 1) {
            SceneObject* far = SceneObject::Create("FarOff");
            far->tag = "Nothing";
            far->transform().SetPosition({5000.0f, 5000.0f, 0.0f});
            auto* box = far->AddComponent<BoxCollider2D>();
            box->SetSize({1.0f, 1.0f});
            box->SetIsTrigger(true);
        }
        test::FoldHash(run.hash, HashBodyStates(engine.FindAll<Rigidbody2D>()));
    };
    run.result = RunLevelHeadless(o);
    uint32_t time = 0;
    std::memcpy(&time, &run.result.time, sizeof time);
    for (uint64_t v :
         {static_cast<uint64_t>(run.result.score), static_cast<uint64_t>(time),
          static_cast<uint64_t>(run.result.frames), static_cast<uint64_t>(run.result.backFlips),
          static_cast<uint64_t>(run.result.frontFlips)})
        test::FoldHash(run.hash, v);
    return run;
}

// The same bits in every run and every build of this code (normal and sanitizer builds).
// GPR_UPDATE_GOLDEN=1 rewrites the file after a deliberate change to the level, the truck, the
// autopilot or the physics.
TEST(LevelAutopilotTest, WholeLevelRunMatchesTheGoldenHash) {
    const std::string path =
        std::string(GPR_APP_CONTENT_TEST_DIR) + "/golden/level1_autopilot.hash";
    HashedRun first = RunHashed();
    ASSERT_TRUE(first.result.loaded);
    ASSERT_EQ(first.result.outcome, RunOutcome::Finished);
    const std::string got = test::HashHex(first.hash);
    EXPECT_EQ(test::HashHex(RunHashed().hash), got) << "two runs differ";
    test::ExpectGoldenHash(path, got);
}

// Static triggers are not in Box2D, whose order of solving contacts follows its broad phase:
// one nobody ever touches leaves the drive as it was to the last bit (as a Box2D sensor, such a
// trigger 5 km away changed it).
TEST(LevelAutopilotTest, AStaticTriggerNobodyTouchesLeavesTheDriveAsItWas) {
    EXPECT_EQ(test::HashHex(RunHashed(true).hash), test::HashHex(RunHashed().hash));
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

// A window that loses focus lifts every finger; the autopilot presses its buttons again
// instead of believing it still holds them (it stalled at the start before).
TEST(LevelAutopilotTest, PressesAgainAfterTheWindowLostFocus) {
    LevelRunOptions o;
    o.level = 1;
    o.maxFrames = 60L * 60 * 3;
    o.onFrame = [](Engine& engine, long frame) {
        if (frame % 200 == 100)
            engine.GetOrAddSystem<InputSystem>().QueueFocusLost();
    };
    LevelRunResult r = RunLevelHeadless(o);
    ASSERT_TRUE(r.loaded);
    EXPECT_EQ(r.outcome, RunOutcome::Finished)
        << "stopped at x " << r.truckX << " after " << r.frames << " frames";
}

}  // namespace
}  // namespace gpr

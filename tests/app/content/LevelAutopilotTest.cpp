#include "app/content/LevelAutopilot.h"

#include <gtest/gtest.h>

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelFile.h"
#include "app/content/LevelRun.h"
#include "app/content/LevelScene.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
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
    EXPECT_EQ(r.outcome, "finished")
        << "stopped at x " << r.truckX << " after " << r.frames << " frames";
    const float length = LoadLevel(LevelFolder(level), level).value().levelLength;
    EXPECT_GE(r.truckX, length - 5.0f);
    // A finish scores at least the distance; the run stopped by itself at the panel.
    EXPECT_GE(r.score, static_cast<int>(length));
    EXPECT_GT(r.time, 10.0f);
    EXPECT_LT(r.frames, o.maxFrames);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelAutopilotFinishes,
                         ::testing::Combine(::testing::Range(1, kLevelCount + 1),
                                            ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             return "Level" + std::to_string(std::get<0>(info.param)) + "Car" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST(LevelAutopilotTest, WithoutInputTheTruckWaitsAtTheStartUntilTheTimeRunsOut) {
    for (int level : {1, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelRunOptions o;
        o.level = level;
        o.autopilot = false;
        o.maxFrames = 60 * 40;
        LevelRunResult r = RunLevelHeadless(o);
        ASSERT_TRUE(r.loaded);
        EXPECT_EQ(r.outcome, "running");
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
        auto* pilot = engine.FindObjectOfType<LevelAutopilot>();
        auto* car = engine.FindObjectOfType<CarController>();
        ASSERT_NE(pilot, nullptr);
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(pilot->gasHeld());
        // One finger is on the gas button, and the button drives the truck.
        int fingers = 0;
        for (GameObject* go : engine.AllObjects()) {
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
    EXPECT_EQ(r.outcome, "running");
}

}  // namespace
}  // namespace gpr

// Difficulty that rises: the throttle-only driver (the gas held, nothing else) may finish the
// first two levels; from level 3 on it finishes none, and from level 4 on it crashes or
// stalls, with every car. (The autopilot finishing every level with every car is the level
// tests' own.)
#include <gtest/gtest.h>

#include <string>

#include "app/formats/CarFile.h"
#include "tools/levelgen/Trials.h"

namespace gpr::levelgen {
namespace {

TEST(DifficultyTest, HoldingTheGasIsNotEnoughFromLevelThreeOn) {
    const int cars = static_cast<int>(LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars").size());
    ASSERT_GE(cars, 6);
    int finishedEarly = 0;
    for (int level = 1; level <= 10; ++level) {
        for (int car = 0; car < cars; ++car) {
            SCOPED_TRACE("level " + std::to_string(level) + ", car " + std::to_string(car));
            Trial t;
            t.dir = std::string(GPR_DATA_DIR) + "/levels";
            t.level = level;
            t.car = car;
            t.driver = Driver::ThrottleOnly;
            const TrialResult r = Play(t);
            ASSERT_TRUE(r.run.loaded);
            if (level <= 2) {
                finishedEarly += r.outcome == TrialOutcome::Finished ? 1 : 0;
                continue;
            }
            EXPECT_NE(r.outcome, TrialOutcome::Finished) << TrialOutcomeName(r.outcome);
            if (level >= 4) {
                EXPECT_TRUE(r.outcome == TrialOutcome::Crashed ||
                            r.outcome == TrialOutcome::Stalled)
                    << TrialOutcomeName(r.outcome);
            }
            // It got under way before it failed: the level is hard, not blocked.
            EXPECT_GT(r.furthest, 60.0f);
        }
    }
    // The first levels are for learning: holding the gas gets through them.
    EXPECT_GT(finishedEarly, 0);
}

}  // namespace
}  // namespace gpr::levelgen

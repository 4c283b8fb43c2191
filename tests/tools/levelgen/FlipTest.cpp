// Flips within reach: off each shipped level's main kickers, the flip input (the gas held
// from a standstill before the kicker, tilt back held from the lip on) turns every car through
// a back flip before it is down again, counted by the truck as "backFlips".
#include <gtest/gtest.h>

#include <string>

#include "app/formats/CarFile.h"
#include "app/formats/LevelFile.h"
#include "tools/levelgen/Designs.h"
#include "tools/levelgen/Trials.h"

namespace gpr::levelgen {
namespace {

const std::string kLevels = std::string(GPR_DATA_DIR) + "/levels";

TEST(FlipTest, EveryCarFlipsBackwardsOffEveryMainKicker) {
    const int cars = static_cast<int>(LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars").size());
    ASSERT_GE(cars, 6);
    for (int level = 1; level <= 10; ++level) {
        const Design design = MakeLevel(level);
        const LevelDefinition def =
            LoadLevel(kLevels + "/level" + std::to_string(level), level).value();
        const std::vector<Kicker>& kickers = design.course.kickers();
        int mains = 0;
        for (size_t i = 0; i < kickers.size(); ++i) {
            if (!kickers[i].main)
                continue;
            ++mains;
            const float from = RunUpFrom(kickers, i, def);
            for (int car = 0; car < cars; ++car) {
                SCOPED_TRACE("level " + std::to_string(level) + ", kicker at " +
                             std::to_string(kickers[i].lip) + ", car " + std::to_string(car));
                const FlipResult f = FlipOffKicker(kLevels, level, car, kickers[i], from);
                ASSERT_TRUE(f.tookOff);
                EXPECT_TRUE(f.landed);
                EXPECT_GE(f.backFlips, 1)
                    << "turned " << f.turned << " degrees in " << f.airSeconds << " s";
            }
        }
        EXPECT_GE(mains, 1) << "level " << level << " has no main kicker";
    }
}

// The same input without the tilt lands the truck on its wheels off a small kicker and counts
// nothing: the flips come from the tilt, not from the kicker alone.
TEST(FlipTest, WithoutTheTiltNoFlipIsCounted) {
    const Design design = MakeLevel(1);
    const LevelDefinition def = LoadLevel(kLevels + "/level1", 1).value();
    const std::vector<Kicker>& kickers = design.course.kickers();
    ASSERT_FALSE(kickers.empty());
    FlipInput input;
    input.tilt = false;
    const FlipResult f = FlipOffKicker(kLevels, 1, 0, kickers.back(),
                                       RunUpFrom(kickers, kickers.size() - 1, def), input);
    EXPECT_TRUE(f.tookOff);
    EXPECT_TRUE(f.landed);
    EXPECT_FALSE(f.crashed);
    EXPECT_EQ(f.backFlips, 0);
}

}  // namespace
}  // namespace gpr::levelgen

// No place in the shipped levels holds a truck with no input that frees it: from stops all
// along every level there is a way on, or the run ends. (levelgen check stops every 4 units
// with every car; this is a sparser sweep, for the tests.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/levelgen/Designs.h"
#include "tools/levelgen/Trials.h"

namespace gpr::levelgen {
namespace {

const std::string kLevels = std::string(GPR_DATA_DIR) + "/levels";

// From a stop every few units along a level, some way on a player has gets the truck going
// again, or the run ends (it tipped into water or over a lip): never a truck that sits there
// alive with nothing to do. Across every gap (where trucks hang on lips, wedge in pits or
// stick to far walls) the stops lie closer, for the shortest truck and the longest.
class LevelStops : public ::testing::TestWithParam<int> {};

TEST_P(LevelStops, FromAStopAnywhereThereIsAWayOn) {
    const int level = GetParam();
    const std::vector<Stop> stops = CheckStops(kLevels, level, 0, 6.0f);
    EXPECT_GT(stops.size(), 40u);
    for (const Stop& s : stops)
        EXPECT_TRUE(s.free || s.ended) << "car 0, stop at x " << s.x << ": " << s.how;
    const Design design = MakeLevel(level);
    int acrossGaps = 0;
    for (const Kicker& k : design.course.kickers()) {
        for (float x = k.lip - 3.0f; x < k.lip + 16.0f; x += 2.0f) {
            for (int car : {3, 2}) {
                const Stop s = CheckStop(kLevels, level, car, x);
                EXPECT_TRUE(s.free || s.ended)
                    << "car " << car << ", stop at x " << x << ": " << s.how;
                ++acrossGaps;
            }
        }
    }
    EXPECT_GT(acrossGaps, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStops, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace gpr::levelgen

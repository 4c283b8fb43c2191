/*
 * Converts three points to 2D and back, checking that order, x and y survive while depth returns
 * as zero, and that an empty list stays empty.
 */
#include "terrain/geometry/VectorListUtils.h"

#include <gtest/gtest.h>

namespace gpr {
namespace {

TEST(VectorListUtilsTest, ConversionsKeepOrderAndDropOrZeroDepth) {
    std::vector<Vector3> three{{1, 2, 3}, {-4, 5, -6}, {0.5f, 0.25f, 9}};
    std::vector<Vector2> two = VectorListUtils::Vector3ToVector2(three);
    // Stops the test here, since indexing a shorter list would be undefined.
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[1], Vector2(-4, 5));
    std::vector<Vector3> back = VectorListUtils::Vector2ToVector3(two);
    ASSERT_EQ(back.size(), 3u);
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].x, three[i].x);
        EXPECT_EQ(back[i].y, three[i].y);
        EXPECT_EQ(back[i].z, 0.0f);
    }
    EXPECT_TRUE(VectorListUtils::Vector2ToVector3({}).empty());
}

}  // namespace
}  // namespace gpr

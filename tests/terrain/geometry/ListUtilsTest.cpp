/*
 * Runs the list helpers on small literal lists and compares whole results. Forms that return a new
 * list must leave their source as it was, while in-place forms must change the list they are
 * given.
 */
#include "terrain/geometry/ListUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace gpr {
namespace {

using Ints = std::vector<int>;

TEST(ListUtilsTest, ReversedIsANewListAndLeavesTheInputAlone) {
    const std::pair<Ints, Ints> cases[] = {{{}, {}},
                                           {{4}, {4}},
                                           {{1, 2}, {2, 1}},
                                           {{1, 2, 3}, {3, 2, 1}},
                                           {{1, 2, 3, 4}, {4, 3, 2, 1}}};
    for (const auto& [input, reversed] : cases) {
        Ints data = input;
        EXPECT_EQ(ListUtils::GetReversed(data), reversed);
        EXPECT_EQ(data, input);
        Ints inPlace = input;
        ListUtils::Reverse(inPlace);
        EXPECT_EQ(inPlace, reversed);
    }
}

TEST(ListUtilsTest, CopySwapAndCopyInto) {
    std::vector<std::string> data{"a", "b", "c"};
    std::vector<std::string> copy = ListUtils::GetCopy(data);
    copy[0] = "z";
    EXPECT_EQ(data[0], "a");

    ListUtils::Swap(data, 0, 2);
    EXPECT_EQ(data, (std::vector<std::string>{"c", "b", "a"}));

    std::vector<std::string> target{"1", "2", "3", "4"};
    // The target is one longer than the source, so its fourth element has to survive: Copy
    // overwrites positions 0 to 2 and neither resizes nor clears the rest.
    ListUtils::Copy(data, target);
    EXPECT_EQ(target, (std::vector<std::string>{"c", "b", "a", "4"}));
}

}  // namespace
}  // namespace gpr

/*
 * Checks how clones of a template are set out along x on a growing terrain, in groups with gaps
 * between them. A test adjusts the shared rule, calls Reset to draw the first gap and group size,
 * then GeneratePrefabClones to place clones up to the pool's end point. After a chunk is appended,
 * generating again must carry on from the stored position and the count already placed. Other
 * tests cover refused rules, steps too small for float, and a pool driving several kinds.
 */
#include "terrain/runtime/EndlessPrefab.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

#include "TerrainTestWorld.h"
#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "terrain/runtime/EndlessPrefabPool.h"

namespace gpr {
namespace {

using test::Flat;

class EndlessPrefabTest : public test::TerrainTestWorld {
  protected:
    EndlessPrefabTest() { pool.InsertChunk(Flat(0, 2.75f, 0.25f), 0, 5); }
    // Appends one flat chunk from the present end up to the given x, so the ground stays joined.
    // The value must lie beyond the present end.
    void Grow(float to) {
        float from = pool.GetEndPoint().x;
        pool.InsertChunk(Flat(from, to, 0.25f), pool.GetChunksCount(), 5);
    }
    static std::vector<float> Xs(const Prefab& p) {
        std::vector<float> xs;
        for (const auto& c : p.clones)
            xs.push_back(c->GetLocalPosition().x);
        return xs;
    }

    // Members are built in this order. rocks is constructed from pool, so pool must stay above it.
    ChunkPool pool{data, root->transform()};
    Prefab rocks{data, pool, rock};
    std::shared_ptr<PrefabRule> rule = std::make_shared<PrefabRule>();
};

TEST_F(EndlessPrefabTest, DefaultRuleResumesAcrossChunksInsideAGroup) {
    EndlessPrefab placement(pool, rocks, rule);
    placement.Reset();
    // Reset takes the first gap, from 0 to 1, but no clone stands there. Each clone first steps on
    // by the spacing, so the first lands at 1 + 1 = 2.
    EXPECT_FLOAT_EQ(placement.prefabClonePositionX, 1.0f);
    EXPECT_EQ(placement.groupSize, 2);
    placement.GeneratePrefabClones();
    EXPECT_EQ(Xs(rocks), (std::vector<float>{2}));  // x = 3 lies beyond the end, 2.75
    // One of the group's two clones stands. The count is kept so that the next call places the
    // second at x = 3 instead of opening a new group.
    EXPECT_EQ(placement.startPrefabClone, 1);

    Grow(5.5f);
    placement.GeneratePrefabClones();
    EXPECT_EQ(Xs(rocks),
              (std::vector<float>{2, 3, 5}));  // next group from 4, its second at 6 waits
    // The stored position is the last clone placed, not the one at 6 that did not fit, so the next
    // call tries 6 again.
    EXPECT_FLOAT_EQ(placement.prefabClonePositionX, 5.0f);
    EXPECT_EQ(placement.startPrefabClone, 1);

    Grow(8.25f);
    placement.GeneratePrefabClones();
    EXPECT_EQ(Xs(rocks), (std::vector<float>{2, 3, 5, 6, 8}));
}

TEST_F(EndlessPrefabTest, GroupSharesOneHeightAndDepth) {
    rule->minOffset = 0.5f;
    rule->maxOffset = 0.5f;
    rule->minPositionZ = 1.5f;
    rule->maxPositionZ = 1.5f;
    EndlessPrefab placement(pool, rocks, rule);
    placement.Reset();
    placement.GeneratePrefabClones();
    ASSERT_EQ(rocks.clones.size(), 1u);
    EXPECT_EQ(rocks.clones[0]->GetLocalPosition(), Vector3(2, 0.5f, 1.5f));
    EXPECT_FLOAT_EQ(rocks.clones[0]->offset, 0.5f);
}

TEST_F(EndlessPrefabTest, CloneExactlyAtTheEndIsPlaced) {
    // The group begins at 0.75, so its clones fall at 1.75 and 2.75. The second equals the end
    // point, and the limit is inclusive.
    rule->minRepeatDistance = rule->maxRepeatDistance = 0.75f;
    EndlessPrefab placement(pool, rocks, rule);
    placement.Reset();
    placement.GeneratePrefabClones();
    EXPECT_EQ(Xs(rocks), (std::vector<float>{1.75f, 2.75f}));
}

TEST_F(EndlessPrefabTest, EndBeforeTheFirstGroupChangesNothing) {
    rule->minRepeatDistance = rule->maxRepeatDistance = 10.0f;
    EndlessPrefab placement(pool, rocks, rule);
    placement.Reset();
    placement.GeneratePrefabClones();
    EXPECT_TRUE(rocks.clones.empty());
    // The position waits past the end at 2.75, and generating does not pull it back, so the first
    // gap survives a terrain that is still too short.
    EXPECT_FLOAT_EQ(placement.prefabClonePositionX, 10.0f);
    EXPECT_EQ(placement.startPrefabClone, 0);
}

TEST_F(EndlessPrefabTest, FirstGroupSizeExcludesTheMaximumLaterOnesIncludeIt) {
    rule->minGroupSize = 1;
    rule->maxGroupSize = 3;
    rule->minRepeatDistance = rule->maxRepeatDistance = 0.5f;
    rule->groupSpacing = 0.01f;
    Random::InitState(7);
    EndlessPrefab placement(pool, rocks, rule);
    std::set<int> first;
    for (int i = 0; i < 40; ++i) {
        placement.Reset();
        first.insert(placement.groupSize);
    }
    EXPECT_EQ(first, (std::set<int>{1, 2}));

    // Groups are 0.5 apart, their objects 0.01: sizes read back from the clusters of x.
    Grow(40.0f);
    placement.GeneratePrefabClones();
    std::vector<int> sizes;
    // Starts far below the first x, so the first clone opens a cluster and sizes.back() has an
    // element to count in.
    float last = -10.0f;
    for (float x : Xs(rocks)) {
        if (x - last > 0.1f)
            sizes.push_back(0);
        ++sizes.back();
        last = x;
    }
    ASSERT_GT(sizes.size(), 30u);
    // Leaves out the first group, whose size came from Reset, and the last, which the end of the
    // terrain may have cut short.
    std::set<int> later(sizes.begin() + 1, sizes.end() - 1);
    EXPECT_EQ(later, (std::set<int>{1, 2, 3}));
}

TEST_F(EndlessPrefabTest, MissingTemplateOrRuleIsANoOp) {
    Prefab none(data, pool, nullptr);
    EndlessPrefab noTemplate(pool, none, rule);
    noTemplate.Reset();
    noTemplate.GeneratePrefabClones();
    // Without a template Reset does not take the first gap, which would have moved the position to
    // 1.
    EXPECT_FLOAT_EQ(noTemplate.prefabClonePositionX, 0.0f);
    EndlessPrefab noRule(pool, rocks, nullptr);
    noRule.Reset();
    noRule.GeneratePrefabClones();
    EXPECT_TRUE(rocks.clones.empty());
}

TEST_F(EndlessPrefabTest, EmptyGroupsDoNotStopPlacement) {
    // No gap between groups, groups of 0 to 2, spacing 1: every whole x up to the end gets one
    // clone, whatever the group sizes drawn (empty ones included).
    rule->minRepeatDistance = rule->maxRepeatDistance = 0.0f;
    rule->minGroupSize = 0;
    rule->maxGroupSize = 2;
    Grow(10.0f);
    // Many seeds are tried because the draws decide the case: an empty group with no gap leaves x
    // where it was, and that must not count as a stall.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        Random::InitState(seed);
        Prefab clones(data, pool, rock);
        EndlessPrefab placement(pool, clones, rule);
        LogCapture log;
        placement.Reset();
        placement.GeneratePrefabClones();
        EXPECT_EQ(Xs(clones), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << seed;
        EXPECT_FALSE(placement.stalled()) << seed;
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << seed;
        clones.DeleteAllClones();
    }
}

TEST_F(EndlessPrefabTest, RuleThatCannotAdvanceIsRefusedWithOneWarning) {
    // With neither gap nor spacing, x could not change and the end would not be reached. The
    // refusal is remembered, so generating again on a longer terrain adds no warning.
    rule->minRepeatDistance = rule->maxRepeatDistance = 0.0f;
    rule->groupSpacing = 0.0f;
    LogCapture log;
    EndlessPrefab placement(pool, rocks, rule);
    placement.Reset();
    placement.GeneratePrefabClones();
    EXPECT_TRUE(rocks.clones.empty());
    Grow(5.5f);
    placement.GeneratePrefabClones();
    EXPECT_TRUE(rocks.clones.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "Rock"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "groupSpacing: the rule never moves"), 1);

    // placement shares this rule object, so the change reaches it. The spacing is still 0, so both
    // clones of a group stand at the same x.
    rule->minRepeatDistance = rule->maxRepeatDistance = 1.0f;  // the author mends the rule
    placement.Reset();
    placement.GeneratePrefabClones();
    EXPECT_GT(rocks.clones.size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(EndlessPrefabTest, RulesOutsideTheRangesPlaceNothing) {
    struct Case {
        const char* name;
        std::function<void(PrefabRule&)> change;
        const char* says;
    };
    const Case cases[] = {
        {"backwards gaps", [](PrefabRule& r) { r.minRepeatDistance = r.maxRepeatDistance = -3.0f; },
         "minRepeatDistance: must lie in 0 to 100000, found -3"},
        {"largest group size",
         [](PrefabRule& r) { r.maxGroupSize = std::numeric_limits<int32_t>::max(); },
         "maxGroupSize: must lie in 0 to 1000"},
        {"a hundred million stacked",
         [](PrefabRule& r) {
             r.groupSpacing = 0.0f;
             r.minGroupSize = r.maxGroupSize = 100000000;
         },
         "minGroupSize: must lie in 0 to 1000"},
        {"empty groups without gaps",
         [](PrefabRule& r) {
             r.minRepeatDistance = r.maxRepeatDistance = 0.0f;
             r.minGroupSize = r.maxGroupSize = 0;
         },
         "the rule never moves along the terrain"},
    };
    for (const Case& c : cases) {
        auto bad = std::make_shared<PrefabRule>();
        c.change(*bad);
        Prefab clones(data, pool, rock);
        EndlessPrefab placement(pool, clones, bad);
        LogCapture log;
        placement.Reset();
        placement.GeneratePrefabClones();
        EXPECT_TRUE(clones.clones.empty()) << c.name;
        // One warning is expected even where minimum and maximum are both out of range, as with
        // the backwards gaps; the minimum is the one named.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning, c.says), 1) << c.name;
    }
}

TEST_F(EndlessPrefabTest, PlacementStopsWhereFloatStepsNoLongerCount) {
    rule->groupSpacing = 0.1f;
    rule->minGroupSize = rule->maxGroupSize = 1;
    rule->minRepeatDistance = rule->maxRepeatDistance = 0.0f;
    // Out there a float step is 1/4: adding 0.1 no longer changes x.
    pool.InsertChunk(Flat(pool.GetEndPoint().x, 4e6f, 5e5f), pool.GetChunksCount(), 5);
    LogCapture log;
    EndlessPrefab placement(pool, rocks, rule);
    placement.Reset();
    // Set by hand, since walking here at 0.1 a clone would take 30 million clones. As 0.1 is under
    // half a float step, 0.125, the sum rounds back to 3000000.
    placement.prefabClonePositionX = 3e6f;
    placement.GeneratePrefabClones();
    EXPECT_TRUE(placement.stalled());
    EXPECT_TRUE(rocks.clones.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "stopped at x = 3000000: a step of 0.1"), 1);
    placement.GeneratePrefabClones();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

class EndlessPrefabPoolTest : public EndlessPrefabTest {};

TEST_F(EndlessPrefabPoolTest, DeletingAnEntryStopsOnlyThatKind) {
    Prefab bushes(data, pool, bush);
    EndlessPrefabPool placements(pool);
    placements.Insert(rocks, rule);
    placements.Insert(bushes, rule);
    placements.ResetAllEndlessPrefabs();
    placements.GenerateAllPrefabClones();
    EXPECT_EQ(rocks.clones.size(), 1u);
    EXPECT_EQ(bushes.clones.size(), 1u);
    // Removes the placement of the rocks but not their Prefab, so the clone at x = 2 remains while
    // the bushes go on to 3 and 5.
    placements.Delete(0);
    ASSERT_EQ(placements.endlessPrefabs.size(), 1u);
    Grow(5.5f);
    placements.GenerateAllPrefabClones();
    EXPECT_EQ(rocks.clones.size(), 1u);  // what it placed stays
    EXPECT_EQ(bushes.clones.size(), 3u);
}

}  // namespace
}  // namespace gpr

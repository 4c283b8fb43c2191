// Ranks from the in-memory index agree with counting every entry, through inserts, erases,
// block splits and repeated changes, and ties share a rank.
#include "RankCache.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace gpr::server {
namespace {

TEST(RankCacheTest, CountsAgreeWithAFullCountThroughManyChanges) {
    std::mt19937_64 random(5);
    std::map<int64_t, int64_t> truth;  // account -> total
    RankCache cache;
    std::vector<std::pair<int64_t, int64_t>> seed;
    for (int64_t a = 1; a <= 3000; ++a) {
        int64_t total = static_cast<int64_t>(random() % 500);
        truth[a] = total;
        seed.emplace_back(a, total);
    }
    cache.Rebuild(seed);
    auto brute = [&](int64_t total) {
        int64_t above = 0;
        for (const auto& [a, t] : truth)
            above += t > total ? 1 : 0;
        return above + 1;
    };
    for (int step = 0; step < 20000; ++step) {
        // New accounts, raised totals, a change applied twice (a feed read again).
        int64_t account = static_cast<int64_t>(random() % 4000) + 1;
        int64_t total = static_cast<int64_t>(random() % 600);
        truth[account] = total;
        cache.Apply(account, total);
        if (step % 7 == 0)
            cache.Apply(account, total);
        if (step % 97 == 0) {
            for (int64_t probe :
                 {int64_t{-1}, int64_t{0}, total, int64_t{250}, int64_t{599}, int64_t{600}})
                ASSERT_EQ(cache.RankOf(probe), brute(probe)) << "step " << step;
        }
    }
    EXPECT_EQ(cache.size(), static_cast<int64_t>(truth.size()));
}

TEST(RankCacheTest, IndexSplitsAndEmptiesBlocks) {
    TotalsIndex index;
    for (int i = 0; i < 5000; ++i)
        index.Insert(1000 - i % 1000);  // five of each value, out of order
    EXPECT_EQ(index.size(), 5000);
    EXPECT_EQ(index.CountAbove(1000), 0);
    EXPECT_EQ(index.CountAbove(999), 5);
    EXPECT_EQ(index.CountAbove(0), 5000);
    for (int i = 0; i < 5000; ++i)
        ASSERT_TRUE(index.Erase(1000 - i % 1000));
    EXPECT_FALSE(index.Erase(5));
    EXPECT_EQ(index.size(), 0);
    EXPECT_EQ(index.CountAbove(0), 0);
}

}  // namespace
}  // namespace gpr::server

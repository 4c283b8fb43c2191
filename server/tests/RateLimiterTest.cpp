// A key gets its burst at once, then its rate; keys do not share a bucket; idle full buckets
// are forgotten.
#include "RateLimiter.h"

#include <gtest/gtest.h>

namespace gpr::server {
namespace {

TEST(RateLimiterTest, BurstThenRateAndKeysApart) {
    RateLimiter limiter({2.0, 5.0});
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(limiter.TakeAt("a", t0)) << i;
    double wait = 0.0;
    EXPECT_FALSE(limiter.TakeAt("a", t0, &wait));
    EXPECT_NEAR(wait, 0.5, 1e-9);
    EXPECT_TRUE(limiter.TakeAt("b", t0));  // another key's bucket is full
    EXPECT_TRUE(limiter.TakeAt("a", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.TakeAt("a", t0 + std::chrono::milliseconds(500)));
    // Long idle: full again, never more than the burst.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(limiter.TakeAt("a", t0 + std::chrono::hours(1))) << i;
    EXPECT_FALSE(limiter.TakeAt("a", t0 + std::chrono::hours(1)));
    // A sweep a minute later forgets every bucket that filled up meanwhile.
    EXPECT_TRUE(limiter.TakeAt("c", t0 + std::chrono::hours(3)));
    EXPECT_LE(limiter.keys(), 2u);
}

}  // namespace
}  // namespace gpr::server

/*
 * Limits requests per key with token buckets that fill lazily: no timer runs, and a call adds what
 * its key has earned since its last one. The key's hash picks a shard with its own mutex, so keys
 * in different shards do not wait for each other. Sweeping also happens inside a call, one shard
 * at a time.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <functional>

namespace gpr::server {

bool RateLimiter::Take(const std::string& key, double* retryAfter) {
    return TakeAt(key, Clock::now(), retryAfter);
}

bool RateLimiter::TakeAt(const std::string& key, Clock::time_point now, double* retryAfter) {
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard<std::mutex> lock(shard.mutex);
    // Now and then drop the buckets that have filled up again: they hold nothing.
    if (now - shard.lastSweep > std::chrono::seconds(60)) {
        shard.lastSweep = now;
        // Seconds to fill from empty: burst 50 at 10 per second gives 5. A bucket idle for longer
        // is full, the same as the new one try_emplace would make.
        const double fill = limit_.perSecond > 0 ? limit_.burst / limit_.perSecond : 0.0;
        for (auto it = shard.buckets.begin(); it != shard.buckets.end();) {
            double idle = std::chrono::duration<double>(now - it->second.updated).count();
            it = idle > fill ? shard.buckets.erase(it) : std::next(it);
        }
    }
    auto [it, added] = shard.buckets.try_emplace(key, Bucket{limit_.burst, now});
    Bucket& b = it->second;
    if (!added) {
        double elapsed = std::chrono::duration<double>(now - b.updated).count();
        b.tokens = std::min(limit_.burst, b.tokens + std::max(0.0, elapsed) * limit_.perSecond);
        b.updated = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // With 0.25 tokens left at 10 per second, the wait is 0.075 seconds.
    if (retryAfter != nullptr)
        *retryAfter = limit_.perSecond > 0 ? (1.0 - b.tokens) / limit_.perSecond : 60.0;
    return false;
}

size_t RateLimiter::keys() const {
    size_t n = 0;
    for (const Shard& s : shards_) {
        std::lock_guard<std::mutex> lock(s.mutex);
        n += s.buckets.size();
    }
    return n;
}

}  // namespace gpr::server

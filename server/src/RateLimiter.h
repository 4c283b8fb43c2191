// Token buckets by key (an address, an account): each key may make `burst` requests at once
// and `perSecond` more every second. Thread-safe; keys that have been full for a while are
// forgotten, so memory follows the keys active in the last minutes.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gpr::server {

struct RateLimit {
    double perSecond = 10.0;
    double burst = 50.0;
};

class RateLimiter {
  public:
    explicit RateLimiter(RateLimit limit) : limit_(limit) {}
    // Takes one request from key's bucket; false (and seconds to wait) when it is empty.
    bool Take(const std::string& key, double* retryAfter = nullptr);
    // For tests: the clock the buckets fill by.
    using Clock = std::chrono::steady_clock;
    bool TakeAt(const std::string& key, Clock::time_point now, double* retryAfter = nullptr);
    size_t keys() const;

  private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    static constexpr int kShards = 16;
    struct Shard {
        mutable std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
        Clock::time_point lastSweep{};
    };
    RateLimit limit_;
    Shard shards_[kShards];
};

}  // namespace gpr::server

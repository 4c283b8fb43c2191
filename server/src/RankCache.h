// A board's totals held in memory for ranks: how many players have a total above a given one,
// answered in microseconds at millions of entries, where a count over the table would read
// every row above the player. Each server process keeps its own, built from the database at
// start and brought up to date from the rows changed since (the database stays the truth; a
// rank is at most one refresh old). Thread-safe.
#pragma once

#include <cstdint>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gpr::server {

// A multiset of totals in sorted blocks: insert and erase touch one block, a count walks the
// blocks' sizes.
class TotalsIndex {
  public:
    void Assign(std::vector<int64_t> totals);
    void Insert(int64_t total);
    // Removes one entry of total; false when there is none.
    bool Erase(int64_t total);
    // Entries strictly above total.
    int64_t CountAbove(int64_t total) const;
    int64_t size() const { return size_; }

  private:
    static constexpr size_t kBlock = 1024;
    size_t BlockFor(int64_t total) const;
    std::vector<std::vector<int64_t>> blocks_;  // ascending, each non-empty
    int64_t size_ = 0;
};

class RankCache {
  public:
    // Replaces everything with these (account, total) pairs.
    void Rebuild(const std::vector<std::pair<int64_t, int64_t>>& entries);
    // The account's total is now total (a change read from the database; repeats are
    // harmless).
    void Apply(int64_t account, int64_t total);
    // 1 + the number of players above total: the rank a player with that total holds.
    int64_t RankOf(int64_t total) const;
    int64_t size() const;

  private:
    mutable std::shared_mutex mutex_;
    std::unordered_map<int64_t, int64_t> totals_;
    TotalsIndex index_;
};

}  // namespace gpr::server

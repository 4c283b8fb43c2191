/*
 * Answers how many totals lie above a given one without walking every entry. Totals sit in
 * ascending blocks, so an insert or erase shifts entries inside one block, and a count mostly adds
 * up block sizes. The cache pairs that index with a map from account to total, because the old
 * total must be known before it can leave the index. Writers change both under one exclusive lock;
 * rank reads share it.
 */
#include "RankCache.h"

#include <algorithm>
#include <mutex>

namespace gpr::server {

void TotalsIndex::Assign(std::vector<int64_t> totals) {
    std::sort(totals.begin(), totals.end());
    blocks_.clear();
    size_ = static_cast<int64_t>(totals.size());
    for (size_t i = 0; i < totals.size(); i += kBlock) {
        size_t end = std::min(totals.size(), i + kBlock);
        blocks_.emplace_back(totals.begin() + static_cast<std::ptrdiff_t>(i),
                             totals.begin() + static_cast<std::ptrdiff_t>(end));
    }
}

// Equal totals may span several blocks; this finds the first that holds them, so Erase need search
// no other.
size_t TotalsIndex::BlockFor(int64_t total) const {
    // The first block whose last entry is not below total (the last block past them all).
    auto it =
        std::lower_bound(blocks_.begin(), blocks_.end(), total,
                         [](const std::vector<int64_t>& b, int64_t v) { return b.back() < v; });
    if (it == blocks_.end())
        return blocks_.empty() ? 0 : blocks_.size() - 1;
    return static_cast<size_t>(it - blocks_.begin());
}

void TotalsIndex::Insert(int64_t total) {
    ++size_;
    if (blocks_.empty()) {
        blocks_.push_back({total});
        return;
    }
    size_t b = BlockFor(total);
    std::vector<int64_t>& block = blocks_[b];
    block.insert(std::upper_bound(block.begin(), block.end(), total), total);
    // A block reaching 2048 entries splits into two of 1024, which bounds the shifting. The
    // reference block must not be used after the insert into blocks_, which may move the vectors.
    if (block.size() >= 2 * kBlock) {
        std::vector<int64_t> upper(block.begin() + kBlock, block.end());
        block.resize(kBlock);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(upper));
    }
}

bool TotalsIndex::Erase(int64_t total) {
    if (blocks_.empty())
        return false;
    size_t b = BlockFor(total);
    std::vector<int64_t>& block = blocks_[b];
    auto it = std::lower_bound(block.begin(), block.end(), total);
    if (it == block.end() || *it != total)
        return false;
    block.erase(it);
    --size_;
    // BlockFor reads back() and CountAbove front() of blocks, so an emptied one cannot stay.
    if (block.empty())
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
    return true;
}

int64_t TotalsIndex::CountAbove(int64_t total) const {
    int64_t above = 0;
    // From the top block down, whole blocks above total, then part of the one it falls in.
    for (size_t i = blocks_.size(); i-- > 0;) {
        const std::vector<int64_t>& block = blocks_[i];
        // With blocks {10, 20} and {20, 30}, counting above 20 adds only the 30 from the upper
        // block, then stops: lower blocks hold nothing greater.
        if (block.front() > total) {
            above += static_cast<int64_t>(block.size());
            continue;
        }
        above += block.end() - std::upper_bound(block.begin(), block.end(), total);
        break;
    }
    return above;
}

void RankCache::Rebuild(const std::vector<std::pair<int64_t, int64_t>>& entries) {
    std::unordered_map<int64_t, int64_t> totals;
    totals.reserve(entries.size());
    for (const auto& [account, total] : entries)
        totals[account] = total;
    std::vector<int64_t> values;
    values.reserve(totals.size());
    for (const auto& [account, total] : totals)
        values.push_back(total);
    TotalsIndex index;
    index.Assign(std::move(values));
    // The sorting is done before the lock is taken, so readers wait only for the two assignments.
    std::unique_lock<std::shared_mutex> lock(mutex_);
    totals_ = std::move(totals);
    index_ = std::move(index);
}

void RankCache::Apply(int64_t account, int64_t total) {
    std::unique_lock<std::shared_mutex> lock(mutex_);
    auto [it, added] = totals_.try_emplace(account, total);
    if (!added) {
        if (it->second == total)
            return;
        index_.Erase(it->second);
        it->second = total;
    }
    index_.Insert(total);
}

int64_t RankCache::RankOf(int64_t total) const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    // Equal totals share a rank: among 50, 40, 40 and 30, a total of 40 ranks 2 and 30 ranks 4.
    return 1 + index_.CountAbove(total);
}

int64_t RankCache::size() const {
    std::shared_lock<std::shared_mutex> lock(mutex_);
    return index_.size();
}

}  // namespace gpr::server

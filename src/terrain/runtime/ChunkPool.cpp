#include "terrain/runtime/ChunkPool.h"

#include <algorithm>
#include <cassert>

namespace gpr {

ChunkPool::ChunkPool(std::shared_ptr<TerrainDataCea> terrainData_, Transform& transform_)
    : terrainData(std::move(terrainData_)), transform(&transform_) {}

void ChunkPool::InsertChunk(std::vector<Vector3> points, int chunkIndex, int chunksSize) {
    // A chunk that starts before the end of the last one ends the x order for good.
    if (ordered && !points.empty() &&
        (!(points.front().x <= points.back().x) ||
         (!chunks.empty() && !(points.front().x >= chunks.back()->points.back().x))))
        ordered = false;
    chunks.push_back(std::make_unique<Chunk>(terrainData, *transform, std::move(points), chunkIndex,
                                             chunksSize, chunkTag));
}

void ChunkPool::InsertChunkAtStart(std::vector<Vector3> points, int chunkIndex, int chunksSize) {
    if (ordered && !points.empty() &&
        (!(points.front().x <= points.back().x) ||
         (!chunks.empty() && !(points.back().x <= chunks.front()->points.front().x))))
        ordered = false;
    chunks.insert(chunks.begin(),
                  std::make_unique<Chunk>(terrainData, *transform, std::move(points), chunkIndex,
                                          chunksSize, chunkTag, false));
    ++lastFound_;
}

void ChunkPool::DeleteChunk(int chunkIndex) {
    assert(chunkIndex >= 0 && chunkIndex < GetChunksCount());
    auto it = chunks.begin() + chunkIndex;
    (*it)->Delete();
    chunks.erase(it);
}

void ChunkPool::DeleteChunk(Chunk& chunk) {
    auto it = std::find_if(chunks.begin(), chunks.end(),
                           [&chunk](const auto& c) { return c.get() == &chunk; });
    assert(it != chunks.end());
    (*it)->Delete();
    chunks.erase(it);
}

void ChunkPool::DeleteAllChunks() {
    for (auto& c : chunks)
        c->Delete();
    chunks.clear();
}

Chunk& ChunkPool::GetStartChunk() const {
    assert(!chunks.empty());
    return *chunks.front();
}

Chunk& ChunkPool::GetEndChunk() const {
    assert(!chunks.empty());
    return *chunks.back();
}

Vector2 ChunkPool::GetStartPoint() const {
    return Vector2(GetStartChunk().points.front());
}

Vector2 ChunkPool::GetEndPoint() const {
    return Vector2(GetEndChunk().points.back());
}

Vector2 ChunkPool::GetChunkStartPoint(int chunkIndex) const {
    assert(chunkIndex >= 0 && chunkIndex < GetChunksCount());
    return Vector2(chunks[static_cast<size_t>(chunkIndex)]->points.front());
}

Vector2 ChunkPool::GetChunkEndPoint(int chunkIndex) const {
    assert(chunkIndex >= 0 && chunkIndex < GetChunksCount());
    return Vector2(chunks[static_cast<size_t>(chunkIndex)]->points.back());
}

bool ChunkPool::InOrder() const {
    if (ordered)
        return true;
    if (orderCheckedAt_ == Chunk::PointChanges() && orderCheckedCount_ == chunks.size())
        return inOrder_;
    orderCheckedAt_ = Chunk::PointChanges();
    orderCheckedCount_ = chunks.size();
    inOrder_ = true;
    for (size_t i = 0; i < chunks.size() && inOrder_; ++i) {
        const std::vector<Vector3>& p = chunks[i]->points;
        inOrder_ = !p.empty() && p.front().x <= p.back().x &&
                   (i == 0 || p.front().x >= chunks[i - 1]->points.back().x);
    }
    return inOrder_;
}

int ChunkPool::GetChunkIndex(float x) const {
    const bool inOrder = InOrder();
    if (inOrder && lastFound_ < chunks.size()) {
        // Queries come in runs along the ground: the chunk found last usually holds x again. It
        // answers unless x is its start shared with the chunk before, which then holds x first.
        const std::vector<Vector3>& p = chunks[lastFound_]->points;
        if (p.front().x <= x && x <= p.back().x &&
            (p.front().x < x || lastFound_ == 0 || chunks[lastFound_ - 1]->points.back().x < x))
            return static_cast<int>(lastFound_);
    }
    if (inOrder) {
        // The first chunk ending at or after x is the first that can hold it: any later one
        // starts at or after that end.
        auto it = std::lower_bound(chunks.begin(), chunks.end(), x,
                                   [](const auto& c, float v) { return c->points.back().x < v; });
        if (it == chunks.end() || !((*it)->points.front().x <= x))
            return -1;
        lastFound_ = static_cast<size_t>(it - chunks.begin());
        return static_cast<int>(lastFound_);
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
        const std::vector<Vector3>& p = chunks[i]->points;
        if (p.front().x <= x && x <= p.back().x)
            return static_cast<int>(i);
    }
    return -1;
}

Vector3 ChunkPool::GetFixedPosition(float x) const {
    Vector2 s = GetStartPoint();
    Vector2 e = GetEndPoint();
    if (x < s.x)
        return {s.x, s.y, 0.0f};
    if (x > e.x)
        return {e.x, e.y, 0.0f};
    Vector2 result;
    int c = GetChunkIndex(x);
    if (c == -1)
        return {0.0f, 0.0f, 0.0f};
    const Chunk& chunk = *chunks[static_cast<size_t>(c)];
    const std::vector<Vector3>& points = chunk.points;
    if (chunk.pointsRise() && points.size() > 1) {
        // The walk's answer without the walk: the last segment with p.x <= x <= q.x and
        // q.x != p.x is the one ending at the first point right of x, or, for x on the last
        // point, the one ending at the first point of the last run of equal x.
        auto right = std::upper_bound(points.begin(), points.end(), x,
                                      [](float v, const Vector3& q) { return v < q.x; });
        if (right == points.end())
            right = std::lower_bound(points.begin(), points.end(), x,
                                     [](const Vector3& q, float v) { return q.x < v; });
        if (right == points.begin())
            return {0.0f, 0.0f, 0.0f};  // every point at x: no segment has an extent
        const Vector3& p = *(right - 1);
        const Vector3& q = *right;
        const float t = (x - p.x) / (q.x - p.x);
        return {x, p.y + (q.y - p.y) * t, 0.0f};
    }
    Vector3 p = points.front();
    // Every matching segment overwrites the result, so on a shared point the later one answers.
    for (const Vector3& q : points) {
        if (p.x <= x && x <= q.x && q.x != p.x) {
            float t = (x - p.x) / (q.x - p.x);
            // x is the query itself (the blend's x in exact arithmetic), so re-seating a clone
            // never drifts it by rounding.
            result = {x, p.y + (q.y - p.y) * t};
        }
        p = q;
    }
    return {result.x, result.y, 0.0f};
}

}  // namespace gpr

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

int ChunkPool::GetChunkIndex(float x) const {
    if (ordered) {
        // The first chunk ending at or after x is the first that can hold it: any later one
        // starts at or after that end.
        auto it = std::lower_bound(chunks.begin(), chunks.end(), x,
                                   [](const auto& c, float v) { return c->points.back().x < v; });
        if (it == chunks.end() || !((*it)->points.front().x <= x))
            return -1;
        return static_cast<int>(it - chunks.begin());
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
    const std::vector<Vector3>& points = chunks[static_cast<size_t>(c)]->points;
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

// The chunks of one terrain in terrain order, with the ground queries the clones, placement and
// the visible-chunk window rely on. Owners keep the chunks ordered and contiguous.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Transform.h"
#include "terrain/geometry/TerrainDataCea.h"
#include "terrain/runtime/Chunk.h"

namespace gpr {

class ChunkPool {
  public:
    std::shared_ptr<TerrainDataCea> terrainData;  // handed to every new chunk
    Transform* transform = nullptr;               // the generator's object: parent of the chunks
    std::vector<std::unique_ptr<Chunk>> chunks;   // terrain order, start first; owned
    std::string chunkTag;                         // tag of every chunk object made from now on
    // The owner keeps every chunk starting at or after the end of the one before it (endless
    // terrain), so ground queries find the chunk by binary search; otherwise they scan.
    bool ordered = false;

    ChunkPool(std::shared_ptr<TerrainDataCea> terrainData, Transform& transform);
    ChunkPool(const ChunkPool&) = delete;
    ChunkPool& operator=(const ChunkPool&) = delete;

    // Builds a chunk and appends it at the END of the list; chunkIndex does not choose the place.
    void InsertChunk(std::vector<Vector3> points, int chunkIndex, int chunksSize);
    // Builds a chunk, inactive, before the first one: the endless terrain giving back a chunk
    // it let go (every list position moves up one).
    void InsertChunkAtStart(std::vector<Vector3> points, int chunkIndex, int chunksSize);
    // Deletes the chunk's object and removes it; later chunks move down one place.
    void DeleteChunk(int chunkIndex);
    void DeleteChunk(Chunk& chunk);
    // Deletes every chunk's object in list order, then empties the list.
    void DeleteAllChunks();

    Transform& GetTransform() const { return *transform; }
    int GetChunksCount() const { return static_cast<int>(chunks.size()); }
    // First and last chunk; the pool must not be empty.
    Chunk& GetStartChunk() const;
    Chunk& GetEndChunk() const;
    // (x, y) of the terrain's first and last ground point; the pool must not be empty.
    Vector2 GetStartPoint() const;
    Vector2 GetEndPoint() const;
    // (x, y) of the first and last ground point of one chunk.
    Vector2 GetChunkStartPoint(int chunkIndex) const;
    Vector2 GetChunkEndPoint(int chunkIndex) const;
    // List position of the first chunk whose [first x, last x] holds x (ends included), or -1.
    int GetChunkIndex(float x) const;
    // Ground point under x (z = 0): the start or end point outside the terrain, the polyline
    // between the points inside it, (0, 0, 0) in a gap between chunks. Needs a chunk.
    Vector3 GetFixedPosition(float x) const;

  private:
    // Whether the chunks are in x order now: as the owner says, or as last checked (checked
    // again once chunks or their points changed).
    bool InOrder() const;
    mutable size_t lastFound_ = 0;                    // the chunk the last ordered query found
    mutable uint64_t orderCheckedAt_ = ~uint64_t{0};  // Chunk::PointChanges() then
    mutable size_t orderCheckedCount_ = 0;
    mutable bool inOrder_ = false;
};

}  // namespace gpr

// Builds the render mesh of one terrain chunk: the slab standing on the chunk's ground line.
#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "terrain/geometry/CombinedMeshes.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {

class ChunkMesh {
  public:
    // Faces in the order front, front cap, back, back cap, left, left cap, right, right cap,
    // top, bottom, each only when enabled; end faces only on the first chunk (index 0) and the
    // last (index size - 1). points: the chunk's ground points, left to right, at least one.
    static CombinedMeshes GenerateMesh(int index, int size, const std::vector<Vector3>& points,
                                       const TerrainDataCea& terrainData);
};

}  // namespace gpr

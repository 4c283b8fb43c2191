// The ranges and counts a terrain data asset may hold, and the checks that hold assets to
// them. The readers refuse a file outside them and the writers refuse to save one, with a
// message that names the field and the limit, so that no file can crash the game, stall it or
// make it build more than it can hold.
//
// The limits are generous for the levels the game is made for (long levels of about 10,000
// world units, ground points every 0.25, a coin or two per unit) and far below what breaks
// the engine: 32-bit float positions stay exact to about 0.01 within kMaxCoordinate, and the
// counts keep one terrain within a few hundred megabytes.
#pragma once

#include <optional>
#include <string>

#include "terrain/geometry/EndlessPrefabPoolData.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/geometry/PrefabPoolData.h"
#include "terrain/geometry/PrefabRule.h"
#include "terrain/geometry/SplineData.h"
#include "terrain/geometry/TerrainDataCea.h"

namespace gpr {

struct TerrainLimits {
    // Positions, distances and heights stored in an asset: |value| at most this, world units.
    static constexpr float kMaxCoordinate = 100000.0f;
    // Spacing of ground points (TerrainDataCea.segmentsLength), world units.
    static constexpr float kMinSegmentsLength = 0.01f;
    static constexpr float kMaxSegmentsLength = 100.0f;
    // Slab depth (width) and thickness (height), cap band thickness, world units.
    static constexpr float kMaxWidth = 1000.0f;
    static constexpr float kMaxHeight = 10000.0f;
    static constexpr float kMaxCapHeight = 1000.0f;
    // Curves of one editable spline (each becomes a chunk).
    static constexpr int kMaxCurves = 30000;
    // Ground points of one chunk, and of a whole editable terrain (about 170 MB of chunks).
    static constexpr int kMaxChunkPoints = 10000;
    static constexpr int kMaxTerrainPoints = 500000;
    // Endless chunk length (the generator's chunkLength), world units.
    static constexpr float kMaxChunkLength = 1000.0f;
    // Noise: |frequency| per world unit and |amplitude| in world units.
    static constexpr float kMaxFrequency = 100.0f;
    static constexpr float kMaxAmplitude = 1000.0f;
    // Placement rules: clones per group; the smallest step a distance may have unless it is 0;
    // clones per world unit of terrain on average, for the largest groups.
    static constexpr int kMaxGroupSize = 1000;
    static constexpr float kMinDistance = 0.01f;
    static constexpr float kMaxClonesPerUnit = 10.0f;
    // Hand-placed clones of one PrefabPoolData, and object templates (or kinds) of one pool.
    static constexpr int kMaxClones = 100000;
    static constexpr int kMaxObjectKinds = 256;
    // |scale| of a clone along each axis; |component| of a clone's rotation quaternion.
    static constexpr float kMaxScale = 1000.0f;
    static constexpr float kMaxRotationComponent = 1.01f;
};

// A field outside its range: the field's path ("cap.height", "controlPoints[3]") and what is
// wrong with it, limit included.
struct FieldProblem {
    std::string field;
    std::string problem;
};

// The first field of the asset outside what a level can use, or nothing. An
// EndlessPrefabPoolData's rules are checked as they are loaded, each on its own.
std::optional<FieldProblem> CheckTerrainAsset(const TerrainDataCea& asset);
std::optional<FieldProblem> CheckTerrainAsset(const SplineData& asset);
std::optional<FieldProblem> CheckTerrainAsset(const NoiseData& asset);
std::optional<FieldProblem> CheckTerrainAsset(const PrefabRule& asset);
std::optional<FieldProblem> CheckTerrainAsset(const PrefabPoolData& asset);
std::optional<FieldProblem> CheckTerrainAsset(const EndlessPrefabPoolData& asset);

// Ground points one chunk of noise terrain gets from its x length and point spacing; a chunk
// needs at least two (one would not move the terrain's end) and at most kMaxChunkPoints. The
// problem names chunkLength.
std::optional<FieldProblem> CheckEndlessChunk(float chunkLength, float segmentsLength);

}  // namespace gpr

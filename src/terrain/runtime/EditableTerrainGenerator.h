// Component that turns an authored chain of Bezier curves into terrain: one chunk per curve,
// clones standing on the ground, the visible-chunk window; plus the editing operations the
// terrain authoring tool calls. Curve i is always chunk i of the pool.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "terrain/geometry/ControlPointMode.h"
#include "terrain/geometry/PrefabPoolData.h"
#include "terrain/geometry/Spline.h"
#include "terrain/geometry/SplineData.h"
#include "terrain/geometry/TerrainDataCea.h"
#include "terrain/runtime/ChunkPool.h"
#include "terrain/runtime/PrefabCloneEditing.h"
#include "terrain/runtime/PrefabPool.h"
#include "terrain/runtime/TerrainRenderer.h"

namespace gpr {

class EditableTerrainGenerator : public Component, public PrefabCloneEditing {
  public:
    std::shared_ptr<TerrainDataCea> terrainData;     // terrain settings
    std::shared_ptr<SplineData> splineData;          // stored control points and modes
    std::shared_ptr<PrefabPoolData> prefabPoolData;  // stored templates and clone records
    Ref<Camera> mainCamera;                          // decides which chunks are shown
    float offset = 0.0f;   // world units of margin beyond the camera's view
    std::string chunkTag;  // tag of every chunk object (the ground the level reacts to)

    // The authoring tool's constructor: stores the five settings, then Load.
    void Configure(std::shared_ptr<TerrainDataCea> terrainData,
                   std::shared_ptr<SplineData> splineData,
                   std::shared_ptr<PrefabPoolData> prefabsData, Ref<Camera> camera, float offset);

    // Engine hooks: Load and the window's start; the window's update each frame.
    void Start() override;
    void Update() override;

    // Set-up and persistence ----------------------------------------------------------------
    // Empty one-point spline, empty pools and a renderer; no chunk.
    void Setup();
    // One flat standard curve from (0, 0, 0) to (3, 0, 0) and its chunk; templates stay,
    // without clones. Needs the pools (Setup or Load first).
    void Reset();
    bool IsSetup() const;
    bool IsData() const;
    // Rebuilds spline, chunks, clones and renderer from the data assets, then writes the built
    // state back into them (in memory). Missing data builds nothing; so do assets outside
    // TerrainLimits or a spline that needs more ground points than a chunk or a terrain may
    // have, with one error naming the file and the field.
    void Load();
    // Writes the live state into the data assets and then into their files (those that have
    // one), each atomically; a failed write is logged. Nothing without set-up or data.
    void Save();

    // Spline and chunk accessors ------------------------------------------------------------
    int GetCurveCount() const;
    std::vector<Vector3> GetCurvePoints(int curveIndex) const;
    int GetControlPointCount() const;
    int GetControlPointModeCount() const;
    int GetMiddleControlPointIndex(int controlPointIndex) const;
    Vector3 GetControlPoint(int controlPointIndex) const;
    ControlPointMode GetControlPointMode(int controlPointIndex) const;
    int GetChunksCount() const;
    SceneObject* GetChunkSceneObject(int chunkIndex) const;
    MeshFilter* GetChunkMeshFilter(int chunkIndex) const;
    MeshRenderer* GetChunkMeshRenderer(int chunkIndex) const;

    // Control point editing -----------------------------------------------------------------
    // The point with x clamped into bounds from the neighbouring control points; y unchanged.
    Vector2 FixControlPoint(int controlPointIndex, const Vector2& point) const;
    // Moves a control point within its bounds (point 0 moves the whole object instead) and
    // regenerates the chunks it shapes.
    void SetControlPoint(int controlPointIndex, const Vector2& point);
    // Sets the mode of the point's junction and regenerates the chunk of the enforced handle.
    void SetControlPointMode(int controlPointModeIndex, ControlPointMode controlPointMode);
    // Moves the terrain's start (control point 0) to point (generator-local) by moving the
    // object; later control points and every clone keep their world places.
    void MoveSceneObject(const Vector3& point);

    // Chunk operations ----------------------------------------------------------------------
    // Inserts a curve before curve chunkIndex (curve count appends); empty controlPoints means
    // the standard curve. On a spline with no points a new terrain starts at the origin.
    void InsertChunk(int chunkIndex, std::span<const Vector3> controlPoints = {});
    // Removes curve chunkIndex, its chunk and the clones on it; later clones move left.
    void DeleteChunk(int chunkIndex);
    // Regenerates the chunk from its curve and re-seats its clones; nothing for a bad index.
    void UpdateChunk(int chunkIndex);
    // Regenerates every chunk; clones are not touched.
    void UpdateAllChunks();
    // Deletes every chunk (and the clones standing on them); the spline is not touched.
    void DeleteAllChunks();

    // Clone editing (beside the shared operations of PrefabCloneEditing) ------------------
    void DeletePrefab(int prefabIndex);
    void DuplicatePrefabClone(int prefabIndex, int cloneIndex);
    void DeletePrefabClones(int prefabIndex);
    void DeleteAllPrefabClones();

    // The live structures, for the authoring tool and tests; null until set up.
    const Spline* GetSpline() const { return spline.get(); }
    const ChunkPool* GetChunkPool() const { return chunkPool.get(); }
    const PrefabPool* GetPrefabPool() const { return prefabPool.get(); }
    const TerrainRenderer* GetTerrainRenderer() const { return terrainRenderer.get(); }

  private:
    // Writes the live state into the data assets (no files).
    void SaveToAssets();
    // Before a chunk's object goes: takes the clones that are its children out from under it,
    // so they can be seated again once the chunks are regenerated.
    std::vector<Clone*> UnparentClonesOf(int chunkIndex);

    std::unique_ptr<Spline> spline;
    std::unique_ptr<ChunkPool> chunkPool;
    std::unique_ptr<TerrainRenderer> terrainRenderer;
};

}  // namespace gpr

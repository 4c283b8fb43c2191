// Component that builds terrain without end: a noise ground profile cut into chunks of fixed
// x length, one more chunk appended (inactive) whenever the camera's right view edge comes
// within offset of the end, objects scattered by placement rules; plus the authoring
// interface to its templates, rules and clones. The terrain starts at x = 0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectTemplate.h"
#include "platform/scene/Ref.h"
#include "terrain/geometry/EndlessPrefabPoolData.h"
#include "terrain/geometry/NoiseData.h"
#include "terrain/geometry/PrefabRule.h"
#include "terrain/geometry/TerrainDataCea.h"
#include "terrain/runtime/ChunkPool.h"
#include "terrain/runtime/EndlessPrefabPool.h"
#include "terrain/runtime/PrefabCloneEditing.h"
#include "terrain/runtime/PrefabPool.h"
#include "terrain/runtime/TerrainRenderer.h"

namespace gpr {

class EndlessTerrainGenerator : public Component, public PrefabCloneEditing {
  public:
    std::shared_ptr<TerrainDataCea> terrainData;  // slab shape, faces, collider, point spacing
    std::shared_ptr<NoiseData> noiseData;         // seed, frequency, amplitude of the ground
    std::shared_ptr<EndlessPrefabPoolData> endlessPrefabPoolData;  // object kinds and rules
    // Scenery (optional): object kinds placed by rules of their own, drawing from a random
    // stream of their own seeded by the terrain's seed, so they never move the pickups. Read
    // at Load; not written by Save.
    std::shared_ptr<EndlessPrefabPoolData> sceneryPoolData;
    float chunkLength = 3.0f;  // world units of x requested for each chunk's noise profile
    int previewChunks = 5;     // chunks built at load; the chunk count every chunk is told
    Ref<Camera> mainCamera;    // drives extension and visibility
    float offset = 0.0f;       // world units of look-ahead, handed to the renderer
    std::string chunkTag;      // tag of every chunk object (the ground the level reacts to)
    // Chunks kept built behind the visible window; older ones leave the chunk pool (which then
    // starts later) keeping only what cannot be made again: where they started and the clones
    // left standing on them. When the camera comes back they are made again, the same ground
    // from the same noise and the same clones. The template pool's clone lists hold the clones
    // of built chunks only. Below 2: nothing is released.
    int keepBehind = 8;

    // The authoring tool's constructor: sets the fields, then Load.
    void Configure(std::shared_ptr<TerrainDataCea> terrainData,
                   std::shared_ptr<NoiseData> noiseData,
                   std::shared_ptr<EndlessPrefabPoolData> endlessPrefabsData, float chunkLength,
                   Ref<Camera> camera, float offset);

    // Engine hooks: Load and the window's start; each frame the window's update (chunks far
    // behind it released, or built again when the window comes back), then at most one chunk
    // appended when the view's right edge is near the end.
    void Start() override;
    void Update() override;

    // Life cycle and terrain ----------------------------------------------------------------
    bool IsSetup() const;
    bool IsData() const;
    // New empty chunk pool, template pool and renderer.
    void Setup();
    // Rebuilds from the data assets: templates and rules, placement reset, previewChunks
    // chunks. Missing data leaves the pools empty; so do settings outside TerrainLimits and a
    // chunkLength that gives a chunk fewer than 2 or more than kMaxChunkPoints ground points,
    // with one error naming the file (or the terrain) and the field.
    void Load();
    // Placement reset, every clone and chunk deleted, then Generate(true).
    void Reset();
    // Rebuilds the object-kind list from the live entries and writes the asset files (and the
    // noise asset's, whose seed Generate may have changed) atomically; failures are logged.
    void Save();
    // Optionally a new random seed in [0, 100000), then previewChunks chunks appended.
    void Generate(bool useRandomSeed);
    void GeneratePreviewEdge();
    // Appends a chunk starting at the end x of the chunk at list position chunkIndex - 1
    // (0 for chunkIndex 0), then lets every object kind place clones up to the new end. The
    // chunk's own chunkIndex is its number in the whole terrain (released chunks counted).
    void InsertChunk(int chunkIndex);
    // Deletes every chunk, and the clones standing on them.
    void DeleteAllChunks();
    // Endless terrain has no per-chunk edits: both leave the terrain unchanged.
    void DeleteChunk(int chunkIndex);
    void UpdateAllChunks();

    // Forwarded operations ------------------------------------------------------------------
    int GetEndlessPrefabsCount() const;
    void InsertEndlessPrefab(int prefabIndex, std::shared_ptr<PrefabRule> prefabRule);
    void DeleteEndlessPrefab(int endlessPrefabIndex);
    std::shared_ptr<PrefabRule> GetrefabRule(int prefabIndex) const;
    void SetPrefabRule(int prefabIndex, std::shared_ptr<PrefabRule> prefabRule);
    // Deletes the template and its clones; placement entries that used it stop placing.
    void DeletePrefab(int prefabIndex);
    void DeletePrefabClones(int prefabIndex);
    void DeleteAllPrefabClones();

    // The live structures, for the authoring tool, the demo and tests; null until set up.
    const ChunkPool* GetChunkPool() const { return chunkPool.get(); }
    const PrefabPool* GetPrefabPool() const { return prefabPool.get(); }
    const EndlessPrefabPool* GetEndlessPrefabPool() const { return endlessPrefabPool.get(); }
    const TerrainRenderer* GetTerrainRenderer() const { return terrainRenderer.get(); }

    // The chunks [0, releasedChunks()) of the terrain have left the pool: the pool's list
    // position p holds the terrain's chunk releasedChunks() + p.
    int releasedChunks() const { return static_cast<int>(releasedStarts_.size()); }
    // Chunks made since the terrain started, released ones included.
    int chunksMade() const;

  private:
    // A clone taken down with its chunk, to be made again when the chunk is rebuilt.
    struct ReleasedClone {
        int chunk = 0;  // the terrain's chunk number
        Prefab* prefab = nullptr;
        Vector3 position;  // local pose; y comes from the ground again
        float offset = 0.0f;
        int pose = 0;  // 0: unturned and unscaled, else 1 + its place in releasedPoses_
    };
    struct ReleasedPose {
        Quaternion rotation;
        Vector3 scale;
    };
    // The scenery's stream seeded afresh from the terrain's seed, and its placement reset.
    void ResetScenery();
    // What the ground of released chunks from firstChunk on is made from.
    struct Generation {
        int firstChunk = 0;
        float segmentsLength = 0.0f;
        float chunkLength = 0.0f;
        int seed = 0;
        float frequency = 0.0f;
        float amplitude = 0.0f;
        int chunksSize = 0;
        bool operator==(const Generation& o) const {
            return segmentsLength == o.segmentsLength && chunkLength == o.chunkLength &&
                   seed == o.seed && frequency == o.frequency && amplitude == o.amplitude &&
                   chunksSize == o.chunksSize;
        }
    };
    Generation CurrentGeneration() const;
    std::vector<Vector3> GroundOf(float startX, const Generation& g) const;
    void ReleaseChunk();
    void RebuildChunk();
    // Keeps the released chunks those up to keepBehind chunks behind the window.
    void FollowWindow(bool afterWindowUpdate);
    void ForgetReleased(const Prefab* prefab);
    void ClearReleased();

    std::vector<float> releasedStarts_;          // by chunk number
    std::vector<Generation> generations_;        // by firstChunk
    std::vector<ReleasedClone> releasedClones_;  // by chunk number
    std::vector<ReleasedPose> releasedPoses_;
    // Ground that its generation no longer makes (its settings changed after it was built).
    std::vector<std::pair<int, std::vector<Vector3>>> releasedGround_;
    std::unique_ptr<ChunkPool> chunkPool;
    std::unique_ptr<EndlessPrefabPool> endlessPrefabPool;
    std::unique_ptr<EndlessPrefabPool> sceneryPool;
    Random::State sceneryRandom_;
    // Runs fn with the scenery's random stream in place of the global one.
    template <typename Fn>
    void WithSceneryRandom(Fn fn);
    std::unique_ptr<TerrainRenderer> terrainRenderer;
};

}  // namespace gpr

/*
 * Builds noise terrain as the camera moves right while keeping a limited run of chunks alive on
 * the left. Update appends a chunk when the view nears the terrain's end; chunks far behind the
 * window are reduced to a start x, the settings that made them and short clone records, from which
 * they are rebuilt when the window returns. A chunk's number in the whole terrain is its pool
 * index plus the count of released chunks, and those records work as stacks: the last chunk
 * released is the first rebuilt. Load, through Setup, has to create the pools before the other
 * operations have something to act on.
 */
#include "terrain/runtime/EndlessTerrainGenerator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "terrain/geometry/Noise.h"
#include "terrain/geometry/TerrainAssetFiles.h"
#include "terrain/geometry/TerrainLimits.h"
#include "terrain/geometry/VectorListUtils.h"
#include "terrain/runtime/ChildrenUtils.h"
#include "terrain/runtime/SaveAssetFile.h"

namespace gpr {

namespace {

// Why the settings cannot be built into noise terrain, as "<file>: <field>: <problem>"
// (the terrain's name stands in for a file the settings lack), or nothing.
std::optional<std::string> BuildProblem(const TerrainDataCea& terrain, const NoiseData& noise,
                                        float chunkLength, const std::string& name) {
    // Captures by reference, which is fine because it is called only inside this function.
    auto where = [&](const DataAsset& asset, const char* type) {
        return !asset.assetPath.empty() ? asset.assetPath : "Terrain '" + name + "' " + type;
    };
    if (auto p = CheckTerrainAsset(terrain))
        return where(terrain, "TerrainDataCea") + ": " + p->field + ": " + p->problem;
    if (auto p = CheckTerrainAsset(noise))
        return where(noise, "NoiseData") + ": " + p->field + ": " + p->problem;
    // chunkLength is a field of the generator, not of an asset, so this message names the terrain
    // instead of a file.
    if (auto p = CheckEndlessChunk(chunkLength, terrain.segmentsLength))
        return "Terrain '" + name + "': " + p->field + ": " + p->problem;
    return std::nullopt;
}

}  // namespace

void EndlessTerrainGenerator::Configure(std::shared_ptr<TerrainDataCea> terrainData_,
                                        std::shared_ptr<NoiseData> noiseData_,
                                        std::shared_ptr<EndlessPrefabPoolData> endlessPrefabsData,
                                        float chunkLength_, Ref<Camera> camera, float offset_) {
    terrainData = std::move(terrainData_);
    noiseData = std::move(noiseData_);
    endlessPrefabPoolData = std::move(endlessPrefabsData);
    chunkLength = chunkLength_;
    mainCamera = std::move(camera);
    offset = offset_;
    // Comes after the assignments because Setup hands terrainData, mainCamera and offset to the
    // new pools and renderer.
    Load();
}

// Load rebuilds from the data, so terrain built earlier by Configure is replaced. Setup makes a
// renderer even when data is missing or refused, so the call after Load has one to work on.
void EndlessTerrainGenerator::Start() {
    Load();
    terrainRenderer->Start();
}

void EndlessTerrainGenerator::Update() {
    if (!terrainRenderer)
        return;
    // Before the renderer moves its window, chunks on the left are brought back so that the window
    // can step onto them; afterwards its new position decides which may go.
    FollowWindow(false);
    terrainRenderer->Update();
    FollowWindow(true);
    // Without a camera or a chunk there is no edge or end to compare.
    if (!mainCamera || chunkPool->chunks.empty())
        return;
    // The renderer has just measured the same edge of the same camera this frame.
    const bool measured = terrainRenderer->camera.get() == mainCamera.get() &&
                          terrainRenderer->transform == &transform() &&
                          !std::isnan(terrainRenderer->lastRightEdge);
    float edge = measured ? terrainRenderer->lastRightEdge
                          : TerrainRenderer::ViewEdge(*mainCamera, transform(), 1.0f);
    float endX = chunkPool->GetEndPoint().x;
    // With an end at x = 30 and an offset of 5, a new chunk is due once the right edge reaches 25.
    // At most one chunk is added per call, so a larger gap closes over several frames.
    if (edge >= endX - terrainRenderer->offset) {
        // InsertChunk may add nothing (settings out of range, empty profile), and then the end
        // chunk is an older one that must not be hidden; comparing the counts tells the cases
        // apart.
        const int before = chunkPool->GetChunksCount();
        InsertChunk(before);
        // Hidden until the renderer's window reaches it.
        if (chunkPool->GetChunksCount() > before) {
            if (SceneObject* go = chunkPool->GetEndChunk().chunkObject.get())
                go->SetActive(false);
        }
    }
}

void EndlessTerrainGenerator::FollowWindow(bool afterWindowUpdate) {
    if (!chunkPool || terrainRenderer->transform == nullptr || !terrainRenderer->camera ||
        keepBehind < 2)
        return;
    // With keepBehind = 4, a window starting at pool index 6 releases two chunks and then starts
    // at 4. Rebuilding begins only at 2 or less and stops at 3, so small camera movements do not
    // release and rebuild the same chunk. ReleaseChunk lowers min and RebuildChunk raises it,
    // which is what ends both loops.
    if (afterWindowUpdate) {
        // The window's first chunk stays keepBehind chunks into the pool.
        while (terrainRenderer->min > keepBehind && chunkPool->GetChunksCount() > 1)
            ReleaseChunk();
    } else {
        // Half the margin of hysteresis; the window's next chunk to the left is always built.
        while (releasedChunks() > 0 && terrainRenderer->min <= keepBehind / 2)
            RebuildChunk();
    }
}

// The settings that shape a chunk made now. firstChunk is left for ReleaseChunk to fill in.
EndlessTerrainGenerator::Generation EndlessTerrainGenerator::CurrentGeneration() const {
    Generation g;
    g.segmentsLength = terrainData->segmentsLength;
    g.chunkLength = chunkLength;
    g.seed = noiseData->seed;
    g.frequency = noiseData->frequency;
    g.amplitude = noiseData->amplitude;
    g.chunksSize = previewChunks;
    return g;
}

// ReleaseChunk uses this to test whether a chunk can be made again, and RebuildChunk to make it,
// so both have to go through the same computation.
std::vector<Vector3> EndlessTerrainGenerator::GroundOf(float startX, const Generation& g) const {
    return VectorListUtils::Vector2ToVector3(
        Noise::Generate(startX, g.segmentsLength, g.chunkLength, g.seed, g.frequency, g.amplitude));
}

int EndlessTerrainGenerator::chunksMade() const {
    return releasedChunks() + (chunkPool ? chunkPool->GetChunksCount() : 0);
}

// Turns the pool's first chunk into records. Clones and ground are read first and the chunk is
// deleted last, since everything before works on the live chunk and its object.
void EndlessTerrainGenerator::ReleaseChunk() {
    const int number = releasedChunks();
    Chunk& chunk = *chunkPool->chunks.front();
    if (const SceneObject* go = chunk.chunkObject.get()) {
        const Transform* parent = &go->transform();
        for (auto& prefab : prefabPool->prefabs) {
            // Clones whose objects are gone (a collected coin) leave their records here too.
            auto& clones = prefab->clones;
            // Clones under another parent move to the front and stay live; those under this chunk,
            // or without an object, move behind gone. The partition is stable because list order
            // is kept through release and rebuild.
            auto gone = std::stable_partition(clones.begin(), clones.end(), [&](const auto& c) {
                const SceneObject* o = c->cloneObject.get();
                return o != nullptr && o->transform().parent() != parent;
            });
            for (auto it = gone; it != clones.end(); ++it) {
                const Clone& c = **it;
                if (!c.IsAlive())
                    continue;
                ReleasedClone r{number, prefab.get(), c.GetLocalPosition(), c.offset, 0};
                const Quaternion rotation = c.GetLocalRotation();
                const Vector3 scale = c.GetLocalScale();
                // An unrotated, unscaled clone needs no stored pose. The comparison is exact, so
                // even a slight turn is kept.
                const bool plain = rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f &&
                                   rotation.w == 1.0f && scale.x == 1.0f && scale.y == 1.0f &&
                                   scale.z == 1.0f;
                if (!plain) {
                    releasedPoses_.push_back({rotation, scale});
                    // Counts from 1, leaving 0 for a plain clone: the first pose stored sits at
                    // index 0 and is recorded as 1.
                    r.pose = static_cast<int>(releasedPoses_.size());
                }
                releasedClones_.push_back(r);
            }
            clones.erase(gone, clones.end());
        }
    }
    // The ground is made again from where it starts; ground its settings no longer make (they
    // changed after it was built) is kept as it is.
    Generation g = CurrentGeneration();
    g.firstChunk = number;
    // One entry serves a run of chunks released under equal settings, so the list grows only when
    // settings change.
    if (generations_.empty() || !(generations_.back() == g))
        generations_.push_back(g);
    const float startX = chunk.points.front().x;
    // Points are compared exactly: a rebuilt chunk must match what was there, or it would no
    // longer meet its neighbour and its clones would stand at the wrong height.
    if (chunk.chunkIndex != number || GroundOf(startX, g) != chunk.points)
        releasedGround_.emplace_back(number, chunk.points);
    releasedStarts_.push_back(startX);
    chunkPool->DeleteChunk(0);
    // The window keeps looking at the same chunks.
    --terrainRenderer->min;
    --terrainRenderer->max;
}

// Undoes the latest ReleaseChunk: the ground first, then the clones that stand on it, then the
// records are trimmed. The number is read before the start is popped.
void EndlessTerrainGenerator::RebuildChunk() {
    const int number = releasedChunks() - 1;
    const float startX = releasedStarts_.back();
    releasedStarts_.pop_back();
    // Finds the last generation starting at or before number. With generations starting at 0 and
    // 5, chunk 4 uses the first and chunk 5 the second.
    auto g = std::upper_bound(generations_.begin(), generations_.end(), number,
                              [](int n, const Generation& e) { return n < e.firstChunk; });
    // Holds because ReleaseChunk leaves a generation that starts at or below the number it
    // releases.
    assert(g != generations_.begin());
    const Generation& made = *(g - 1);
    std::vector<Vector3> points;
    // Kept ground is stored in release order, so only the last entry can belong to this chunk.
    if (!releasedGround_.empty() && releasedGround_.back().first == number) {
        points = std::move(releasedGround_.back().second);
        releasedGround_.pop_back();
    } else {
        points = GroundOf(startX, made);
    }
    // made refers into generations_, so it has to be used before the loop below pops entries.
    chunkPool->InsertChunkAtStart(std::move(points), number, made.chunksSize);
    ++terrainRenderer->min;
    ++terrainRenderer->max;
    // A generation starting at this chunk covers no released chunk any more; the next release adds
    // a fresh one.
    while (!generations_.empty() && generations_.back().firstChunk >= number)
        generations_.pop_back();
    // Older than every live clone: they go back to the front of their lists, in their order.
    auto first = std::find_if(releasedClones_.begin(), releasedClones_.end(),
                              [number](const ReleasedClone& r) { return r.chunk == number; });
    // How many clones have been put back so far for each prefab, which is the list position for
    // its next one.
    std::vector<std::pair<Prefab*, size_t>> placed;
    for (auto it = first; it != releasedClones_.end(); ++it) {
        const ReleasedClone& r = *it;
        Prefab& prefab = *r.prefab;
        // Without a template there is nothing to clone; the record is still dropped with the
        // others below.
        if (!prefab.prefabToClone)
            continue;
        const ReleasedPose pose = r.pose > 0 ? releasedPoses_[static_cast<size_t>(r.pose - 1)]
                                             : ReleasedPose{Quaternion::identity(), Vector3::one()};
        prefab.InsertClone(r.position, pose.rotation, r.offset);
        // InsertClone takes no scale, so the full stored pose is applied here, while the new clone
        // is still the last in the list.
        prefab.clones.back()->Update(r.position, pose.rotation, pose.scale, r.offset);
        auto at = std::find_if(placed.begin(), placed.end(),
                               [&](const auto& p) { return p.first == &prefab; });
        if (at == placed.end())
            at = placed.insert(placed.end(), {&prefab, 0});
        // Moves the appended clone to its place at the front. With live clones L, M and returning
        // R, S, the list becomes R L M, then R S L M.
        std::rotate(prefab.clones.begin() + static_cast<std::ptrdiff_t>(at->second),
                    prefab.clones.end() - 1, prefab.clones.end());
        ++at->second;
    }
    // The poses of these clones were the last ones kept.
    for (auto it = first; it != releasedClones_.end(); ++it) {
        // Pose numbers rise in release order, so the first one found is this chunk's lowest. If it
        // is 4, three poses remain.
        if (it->pose > 0) {
            releasedPoses_.resize(static_cast<size_t>(it->pose - 1));
            break;
        }
    }
    releasedClones_.erase(first, releasedClones_.end());
}

// Drops the released records of one prefab, or of every prefab for null. Without this,
// RebuildChunk would bring deleted clones back or follow a pointer to a deleted prefab.
void EndlessTerrainGenerator::ForgetReleased(const Prefab* prefab) {
    // Their poses stay where they are: the ones after them keep their places.
    std::erase_if(releasedClones_,
                  [&](const ReleasedClone& r) { return prefab == nullptr || r.prefab == prefab; });
}

void EndlessTerrainGenerator::ClearReleased() {
    releasedStarts_.clear();
    generations_.clear();
    releasedClones_.clear();
    releasedPoses_.clear();
    releasedGround_.clear();
}

// ---- life cycle and terrain ---------------------------------------------------------------

bool EndlessTerrainGenerator::IsSetup() const {
    return chunkPool && prefabPool && terrainRenderer;
}

// sceneryPoolData is not asked for: terrain is built without it, only with no scenery.
bool EndlessTerrainGenerator::IsData() const {
    return terrainData && noiseData && endlessPrefabPoolData;
}

// Runs fn on the scenery placements with their own random state, stores how far it advanced and
// puts the global state back. Scenery draws therefore do not shift the global sequence that the
// other placements draw from.
template <typename Fn>
void EndlessTerrainGenerator::WithSceneryRandom(Fn fn) {
    if (!sceneryPool)
        return;
    const Random::State global = Random::SaveState();
    Random::RestoreState(sceneryRandom_);
    fn(*sceneryPool);
    sceneryRandom_ = Random::SaveState();
    Random::RestoreState(global);
}

void EndlessTerrainGenerator::Setup() {
    // The renderer and the placements refer to the chunk pool, so they go before it is replaced.
    // The released records go too, as they point to prefabs of the old pool.
    terrainRenderer.reset();
    prefabPool.reset();
    endlessPrefabPool.reset();
    sceneryPool.reset();
    ClearReleased();
    chunkPool = std::make_unique<ChunkPool>(terrainData, transform());
    chunkPool->chunkTag = chunkTag;
    chunkPool->ordered = true;
    prefabPool = std::make_unique<PrefabPool>(terrainData, *chunkPool);
    terrainRenderer = std::make_unique<TerrainRenderer>(*chunkPool, mainCamera, offset);
}

void EndlessTerrainGenerator::Load() {
    // Old clones are deleted while their pools still exist; Setup then replaces the pools.
    if (prefabPool)
        prefabPool->DeleteAllPrefabs();
    ChildrenUtils::DestroyChildren(sceneObject());
    Setup();
    if (!IsData())
        return;
    // Like missing data, settings that cannot be built leave the terrain empty.
    if (std::optional<std::string> problem =
            BuildProblem(*terrainData, *noiseData, chunkLength, sceneObject().name)) {
        Log::Error(*problem);
        return;
    }
    endlessPrefabPool = std::make_unique<EndlessPrefabPool>(*chunkPool);
    if (const auto& kinds = endlessPrefabPoolData->endlessPrefabsData) {
        for (const EndlessPrefabData& d : *kinds) {
            TemplateRef tmpl;
            if (!d.prefabToClone.empty())
                tmpl = Engine::Current().FindTemplate(d.prefabToClone.name);
            // Inserted even when no template was found. Such an entry places nothing, but keeps
            // its position in the list and its rule for Save.
            InsertPrefab(tmpl);
            Prefab& prefab = *prefabPool->prefabs.back();
            if (!tmpl && !d.prefabToClone.empty()) {
                // The name is kept, so the next save does not lose the object kind.
                prefab.missingData.prefabToClone = d.prefabToClone;
                Log::Warning("Terrain '" + sceneObject().name + "': template '" +
                             d.prefabToClone.name + "' not found; nothing of it is placed");
            }
            InsertEndlessPrefab(GetPrefabsCount() - 1, d.prefabRule);
        }
    }
    // Draws the first group of each kind. It has to precede the chunks below, because InsertChunk
    // already places clones.
    endlessPrefabPool->ResetAllEndlessPrefabs();
    if (sceneryPoolData && sceneryPoolData->endlessPrefabsData) {
        sceneryPool = std::make_unique<EndlessPrefabPool>(*chunkPool);
        for (const EndlessPrefabData& d : *sceneryPoolData->endlessPrefabsData) {
            TemplateRef tmpl;
            if (!d.prefabToClone.empty())
                tmpl = Engine::Current().FindTemplate(d.prefabToClone.name);
            // Scenery can be skipped outright, unlike the kinds above, because Save does not write
            // the scenery list.
            if (!tmpl)
                continue;
            InsertPrefab(tmpl);
            sceneryPool->Insert(*prefabPool->prefabs.back(), d.prefabRule);
        }
        ResetScenery();
    }
    for (int i = 0; i < previewChunks; ++i)
        InsertChunk(i);
}

void EndlessTerrainGenerator::ResetScenery() {
    if (!sceneryPool || !noiseData)
        return;
    // The state follows from the noise seed alone, so equal seeds start the same scenery draws.
    // The unsigned arithmetic wraps at 32 bits: seed 0 gives 97, seed 1 gives 2654435858 and seed
    // 2 gives 1013904323.
    sceneryRandom_.engine.seed(static_cast<uint32_t>(noiseData->seed) * 2654435761u + 97u);
    WithSceneryRandom([](EndlessPrefabPool& pool) { pool.ResetAllEndlessPrefabs(); });
}

void EndlessTerrainGenerator::Reset() {
    if (!IsSetup() || !IsData())
        return;
    endlessPrefabPool->ResetAllEndlessPrefabs();
    prefabPool->DeleteAllPrefabClones();
    chunkPool->DeleteAllChunks();
    // The released chunks belong to the old terrain and must not be rebuilt to the left of the new
    // one.
    ClearReleased();
    Generate(true);
}

void EndlessTerrainGenerator::Save() {
    if (!IsSetup() || !IsData())
        return;
    auto& kinds = endlessPrefabPoolData->endlessPrefabsData;
    if (!kinds)
        kinds = std::make_shared<std::vector<EndlessPrefabData>>();
    kinds->clear();
    if (endlessPrefabPool) {
        for (const auto& e : endlessPrefabPool->endlessPrefabs) {
            // DeletePrefab leaves a null prefab in its entry; that entry is saved with an empty
            // name and its rule.
            AssetRef name = e->prefab != nullptr ? e->prefab->GetTemplateName() : AssetRef();
            kinds->emplace_back(std::move(name), e->prefabRule);
        }
    }
    SaveAssetFile(*endlessPrefabPoolData);
    SaveAssetFile(*noiseData);
}

void EndlessTerrainGenerator::Generate(bool useRandomSeed) {
    if (!IsSetup() || !IsData())
        return;
    if (useRandomSeed) {
        // The upper bound is exclusive, so seeds run from 0 to 99999. The seed goes into the
        // shared noise asset, where InsertChunk reads it and from where Save writes it out.
        noiseData->seed = Random::Range(0, 100000);
        // The scenery state depends on the seed, so it is started again before the first chunk
        // places scenery.
        ResetScenery();
    }
    for (int i = 0; i < previewChunks; ++i)
        InsertChunk(i);
}

void EndlessTerrainGenerator::GeneratePreviewEdge() {
    Generate(false);
}

void EndlessTerrainGenerator::InsertChunk(int chunkIndex) {
    if (!IsSetup() || !IsData())
        return;
    // The chunk before must exist; settings changed since Load are held to the same limits.
    if ((chunkIndex > 0 && chunkIndex > chunkPool->GetChunksCount()) ||
        BuildProblem(*terrainData, *noiseData, chunkLength, sceneObject().name))
        return;
    // The first chunk starts at x = 0 and a later one where its predecessor ends, which keeps the
    // ground joined.
    float startPoint = chunkIndex == 0 ? 0.0f : chunkPool->GetChunkEndPoint(chunkIndex - 1).x;
    std::vector<Vector2> profile =
        Noise::Generate(startPoint, terrainData->segmentsLength, chunkLength, noiseData->seed,
                        noiseData->frequency, noiseData->amplitude);
    // A chunk needs ground points; a chunkLength of 0 or less yields none.
    if (profile.empty())
        return;
    // The chunk is told its number in the whole terrain, released chunks included.
    chunkPool->InsertChunk(VectorListUtils::Vector2ToVector3(profile),
                           releasedChunks() + chunkIndex, previewChunks);
    // Placement runs up to the pool's end point, so it has to follow the insertion that moved it.
    // A group cut off at the old end continues on the new chunk.
    if (endlessPrefabPool)
        endlessPrefabPool->GenerateAllPrefabClones();
    WithSceneryRandom([](EndlessPrefabPool& pool) { pool.GenerateAllPrefabClones(); });
}

void EndlessTerrainGenerator::DeleteAllChunks() {
    if (!IsSetup())
        return;
    DeleteChunksWithTheirClones(*chunkPool);
    // Otherwise FollowWindow could rebuild released chunks of terrain that has been deleted.
    ClearReleased();
}

void EndlessTerrainGenerator::DeleteChunk(int /*chunkIndex*/) {}

void EndlessTerrainGenerator::UpdateAllChunks() {}

// ---- forwarded operations -----------------------------------------------------------------

int EndlessTerrainGenerator::GetEndlessPrefabsCount() const {
    return endlessPrefabPool ? static_cast<int>(endlessPrefabPool->endlessPrefabs.size()) : 0;
}

void EndlessTerrainGenerator::InsertEndlessPrefab(int prefabIndex,
                                                  std::shared_ptr<PrefabRule> prefabRule) {
    if (endlessPrefabPool)
        endlessPrefabPool->Insert(PrefabAt(prefabIndex), std::move(prefabRule));
}

// Only the placement goes. Its prefab and released records stay, so clones on released chunks
// still return with them.
void EndlessTerrainGenerator::DeleteEndlessPrefab(int endlessPrefabIndex) {
    if (endlessPrefabPool)
        endlessPrefabPool->Delete(endlessPrefabIndex);
}

std::shared_ptr<PrefabRule> EndlessTerrainGenerator::GetrefabRule(int prefabIndex) const {
    return endlessPrefabPool->endlessPrefabs.at(static_cast<size_t>(prefabIndex))->prefabRule;
}

// Takes effect at the next placement, but a group already begun keeps its drawn size, height and
// z: with 2 of 5 clones placed, the other 3 follow at the new rule's groupSpacing. An index out of
// range throws.
void EndlessTerrainGenerator::SetPrefabRule(int prefabIndex,
                                            std::shared_ptr<PrefabRule> prefabRule) {
    endlessPrefabPool->endlessPrefabs.at(static_cast<size_t>(prefabIndex))->prefabRule =
        std::move(prefabRule);
}

void EndlessTerrainGenerator::DeletePrefab(int prefabIndex) {
    if (!prefabPool)
        return;
    Prefab* gone = &PrefabAt(prefabIndex);
    // Entries in both pools hold a plain pointer to the prefab. It is set to null before the
    // prefab is deleted, and an entry with a null prefab places nothing from then on.
    for (EndlessPrefabPool* pool : {endlessPrefabPool.get(), sceneryPool.get()}) {
        if (pool == nullptr)
            continue;
        for (auto& e : pool->endlessPrefabs) {
            if (e->prefab == gone)
                e->prefab = nullptr;
        }
    }
    ForgetReleased(gone);
    prefabPool->DeletePrefab(prefabIndex);
}

void EndlessTerrainGenerator::DeletePrefabClones(int prefabIndex) {
    // Clones on released chunks have no live object to delete, so their records are dropped as
    // well.
    ForgetReleased(&PrefabAt(prefabIndex));
    PrefabAt(prefabIndex).DeleteAllClones();
}

void EndlessTerrainGenerator::DeleteAllPrefabClones() {
    ForgetReleased(nullptr);
    if (prefabPool)
        prefabPool->DeleteAllPrefabClones();
}

}  // namespace gpr

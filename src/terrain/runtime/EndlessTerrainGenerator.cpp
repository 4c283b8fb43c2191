#include "terrain/runtime/EndlessTerrainGenerator.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/app/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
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
    auto where = [&](const DataAsset& asset, const char* type) {
        return !asset.assetPath.empty() ? asset.assetPath : "Terrain '" + name + "' " + type;
    };
    if (auto p = CheckTerrainAsset(terrain))
        return where(terrain, "TerrainDataCea") + ": " + p->field + ": " + p->problem;
    if (auto p = CheckTerrainAsset(noise))
        return where(noise, "NoiseData") + ": " + p->field + ": " + p->problem;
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
    Load();
}

void EndlessTerrainGenerator::Start() {
    Load();
    terrainRenderer->Start();
}

void EndlessTerrainGenerator::Update() {
    if (!terrainRenderer)
        return;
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
    if (edge >= endX - terrainRenderer->offset) {
        const int before = chunkPool->GetChunksCount();
        InsertChunk(before);
        // Hidden until the renderer's window reaches it.
        if (chunkPool->GetChunksCount() > before) {
            if (GameObject* go = chunkPool->GetEndChunk().chunkObject.get())
                go->SetActive(false);
        }
    }
}

void EndlessTerrainGenerator::FollowWindow(bool afterWindowUpdate) {
    if (!chunkPool || terrainRenderer->transform == nullptr || !terrainRenderer->camera ||
        keepBehind < 2)
        return;
    const int min = terrainRenderer->min;
    if (afterWindowUpdate) {
        while (releasedChunks() < std::min(min - keepBehind, chunkPool->GetChunksCount()))
            ReleaseChunk(releasedChunks());
    } else {
        // Half the margin of hysteresis; the window's next chunk to the left is always built.
        while (releasedChunks() > 0 && releasedChunks() >= min - keepBehind / 2)
            RebuildChunk(releasedChunks() - 1);
    }
}

void EndlessTerrainGenerator::ReleaseChunk(int chunkIndex) {
    Chunk& chunk = *chunkPool->chunks[static_cast<size_t>(chunkIndex)];
    std::vector<ReleasedClone> kept;
    if (const GameObject* go = chunk.chunkObject.get()) {
        const Transform* parent = &go->transform();
        for (auto& prefab : prefabPool->prefabs) {
            // Clones whose objects are gone (a collected coin) leave their records here too.
            auto& clones = prefab->clones;
            auto gone = std::stable_partition(clones.begin(), clones.end(), [&](const auto& c) {
                const GameObject* o = c->cloneObject.get();
                return o != nullptr && o->transform().parent() != parent;
            });
            for (auto it = gone; it != clones.end(); ++it) {
                const Clone& c = **it;
                if (c.IsAlive()) {
                    kept.push_back({prefab.get(), c.GetLocalPosition(), c.GetLocalRotation(),
                                    c.GetLocalScale(), c.offset});
                }
            }
            clones.erase(gone, clones.end());
        }
    }
    chunk.Release();
    releasedClones_.push_back(std::move(kept));
}

void EndlessTerrainGenerator::RebuildChunk(int chunkIndex) {
    assert(chunkIndex == releasedChunks() - 1);
    Chunk& chunk = *chunkPool->chunks[static_cast<size_t>(chunkIndex)];
    chunk.Rebuild(transform(), chunkPool->chunkTag);
    std::vector<ReleasedClone> kept = std::move(releasedClones_.back());
    releasedClones_.pop_back();
    // Older than every live clone: they go back to the front of their lists, in their order.
    std::vector<std::pair<Prefab*, size_t>> placed;
    for (const ReleasedClone& r : kept) {
        Prefab& prefab = *r.prefab;
        if (!prefab.prefabToClone)
            continue;
        prefab.InsertClone(r.position, r.rotation, r.offset);
        prefab.clones.back()->Update(r.position, r.rotation, r.scale, r.offset);
        auto at = std::find_if(placed.begin(), placed.end(),
                               [&](const auto& p) { return p.first == &prefab; });
        if (at == placed.end())
            at = placed.insert(placed.end(), {&prefab, 0});
        std::rotate(prefab.clones.begin() + static_cast<std::ptrdiff_t>(at->second),
                    prefab.clones.end() - 1, prefab.clones.end());
        ++at->second;
    }
}

void EndlessTerrainGenerator::ForgetReleased(const Prefab* prefab) {
    for (auto& kept : releasedClones_) {
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](const ReleasedClone& r) {
                                      return prefab == nullptr || r.prefab == prefab;
                                  }),
                   kept.end());
    }
}

// ---- life cycle and terrain ---------------------------------------------------------------

bool EndlessTerrainGenerator::IsSetup() const {
    return chunkPool && prefabPool && terrainRenderer;
}

bool EndlessTerrainGenerator::IsData() const {
    return terrainData && noiseData && endlessPrefabPoolData;
}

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
    terrainRenderer.reset();
    prefabPool.reset();
    endlessPrefabPool.reset();
    sceneryPool.reset();
    releasedClones_.clear();
    chunkPool = std::make_unique<ChunkPool>(terrainData, transform());
    chunkPool->chunkTag = chunkTag;
    chunkPool->ordered = true;
    prefabPool = std::make_unique<PrefabPool>(terrainData, *chunkPool);
    terrainRenderer = std::make_unique<TerrainRenderer>(*chunkPool, mainCamera, offset);
}

void EndlessTerrainGenerator::Load() {
    if (prefabPool)
        prefabPool->DeleteAllPrefabs();
    ChildrenUtils::DestroyChildren(gameObject());
    Setup();
    if (!IsData())
        return;
    // Like missing data, settings that cannot be built leave the terrain empty.
    if (std::optional<std::string> problem =
            BuildProblem(*terrainData, *noiseData, chunkLength, gameObject().name)) {
        Log::Error(*problem);
        return;
    }
    endlessPrefabPool = std::make_unique<EndlessPrefabPool>(*chunkPool);
    if (const auto& kinds = endlessPrefabPoolData->endlessPrefabsData) {
        for (const EndlessPrefabData& d : *kinds) {
            TemplateRef tmpl;
            if (!d.prefabToClone.empty())
                tmpl = Engine::Current().FindTemplate(d.prefabToClone.name);
            InsertPrefab(tmpl);
            Prefab& prefab = *prefabPool->prefabs.back();
            if (!tmpl && !d.prefabToClone.empty()) {
                // The name is kept, so the next save does not lose the object kind.
                prefab.missingData.prefabToClone = d.prefabToClone;
                Log::Warning("Terrain '" + gameObject().name + "': template '" +
                             d.prefabToClone.name + "' not found; nothing of it is placed");
            }
            InsertEndlessPrefab(GetPrefabsCount() - 1, d.prefabRule);
        }
    }
    endlessPrefabPool->ResetAllEndlessPrefabs();
    if (sceneryPoolData && sceneryPoolData->endlessPrefabsData) {
        sceneryPool = std::make_unique<EndlessPrefabPool>(*chunkPool);
        for (const EndlessPrefabData& d : *sceneryPoolData->endlessPrefabsData) {
            TemplateRef tmpl;
            if (!d.prefabToClone.empty())
                tmpl = Engine::Current().FindTemplate(d.prefabToClone.name);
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
    sceneryRandom_.engine.seed(static_cast<uint32_t>(noiseData->seed) * 2654435761u + 97u);
    WithSceneryRandom([](EndlessPrefabPool& pool) { pool.ResetAllEndlessPrefabs(); });
}

void EndlessTerrainGenerator::Reset() {
    if (!IsSetup() || !IsData())
        return;
    endlessPrefabPool->ResetAllEndlessPrefabs();
    prefabPool->DeleteAllPrefabClones();
    chunkPool->DeleteAllChunks();
    releasedClones_.clear();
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
        noiseData->seed = Random::Range(0, 100000);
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
        BuildProblem(*terrainData, *noiseData, chunkLength, gameObject().name))
        return;
    float startPoint = chunkIndex == 0 ? 0.0f : chunkPool->GetChunkEndPoint(chunkIndex - 1).x;
    std::vector<Vector2> profile =
        Noise::Generate(startPoint, terrainData->segmentsLength, chunkLength, noiseData->seed,
                        noiseData->frequency, noiseData->amplitude);
    // A chunk needs ground points; a chunkLength of 0 or less yields none.
    if (profile.empty())
        return;
    chunkPool->InsertChunk(VectorListUtils::Vector2ToVector3(profile), chunkIndex, previewChunks);
    if (endlessPrefabPool)
        endlessPrefabPool->GenerateAllPrefabClones();
    WithSceneryRandom([](EndlessPrefabPool& pool) { pool.GenerateAllPrefabClones(); });
}

void EndlessTerrainGenerator::DeleteAllChunks() {
    if (!IsSetup())
        return;
    // Clones die with the chunk objects they stand on; their records must not outlive them.
    for (const auto& chunk : chunkPool->chunks) {
        if (GameObject* go = chunk->chunkObject.get())
            prefabPool->DeleteAllPrefabClonesUnder(*go);
    }
    chunkPool->DeleteAllChunks();
    releasedClones_.clear();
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

void EndlessTerrainGenerator::DeleteEndlessPrefab(int endlessPrefabIndex) {
    if (endlessPrefabPool)
        endlessPrefabPool->Delete(endlessPrefabIndex);
}

std::shared_ptr<PrefabRule> EndlessTerrainGenerator::GetrefabRule(int prefabIndex) const {
    return endlessPrefabPool->endlessPrefabs.at(static_cast<size_t>(prefabIndex))->prefabRule;
}

void EndlessTerrainGenerator::SetPrefabRule(int prefabIndex,
                                            std::shared_ptr<PrefabRule> prefabRule) {
    endlessPrefabPool->endlessPrefabs.at(static_cast<size_t>(prefabIndex))->prefabRule =
        std::move(prefabRule);
}

void EndlessTerrainGenerator::DeletePrefab(int prefabIndex) {
    if (!prefabPool)
        return;
    Prefab* gone = &PrefabAt(prefabIndex);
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
    ForgetReleased(&PrefabAt(prefabIndex));
    PrefabAt(prefabIndex).DeleteAllClones();
}

void EndlessTerrainGenerator::DeleteAllPrefabClones() {
    ForgetReleased(nullptr);
    if (prefabPool)
        prefabPool->DeleteAllPrefabClones();
}

}  // namespace gpr

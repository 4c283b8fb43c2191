#include "terrain/runtime/EndlessTerrainGenerator.h"

#include <cassert>
#include <string>

#include "platform/app/Log.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "terrain/geometry/Noise.h"
#include "terrain/geometry/TerrainAssetFiles.h"
#include "terrain/geometry/VectorListUtils.h"
#include "terrain/runtime/ChildrenUtils.h"

namespace gpr {

namespace {
template <typename T>
void SaveFile(T& asset) {
    if (asset.assetPath.empty())
        return;
    Status s = TerrainAssetFiles::Save(asset);
    if (!s)
        Log::Error(s.error());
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
    terrainRenderer->Update();
    // Without a camera or a chunk there is no edge or end to compare.
    if (!mainCamera || chunkPool->chunks.empty())
        return;
    float edge = TerrainRenderer::ViewEdge(*mainCamera, transform(), 1.0f);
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

// ---- life cycle and terrain ---------------------------------------------------------------

bool EndlessTerrainGenerator::IsSetup() const {
    return chunkPool && prefabPool && terrainRenderer;
}

bool EndlessTerrainGenerator::IsData() const {
    return terrainData && noiseData && endlessPrefabPoolData;
}

void EndlessTerrainGenerator::Setup() {
    terrainRenderer.reset();
    prefabPool.reset();
    endlessPrefabPool.reset();
    chunkPool = std::make_unique<ChunkPool>(terrainData, transform());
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
    for (int i = 0; i < previewChunks; ++i)
        InsertChunk(i);
}

void EndlessTerrainGenerator::Reset() {
    if (!IsSetup() || !IsData())
        return;
    endlessPrefabPool->ResetAllEndlessPrefabs();
    prefabPool->DeleteAllPrefabClones();
    chunkPool->DeleteAllChunks();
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
    SaveFile(*endlessPrefabPoolData);
    SaveFile(*noiseData);
}

void EndlessTerrainGenerator::Generate(bool useRandomSeed) {
    if (!IsSetup() || !IsData())
        return;
    if (useRandomSeed)
        noiseData->seed = Random::Range(0, 100000);
    for (int i = 0; i < previewChunks; ++i)
        InsertChunk(i);
}

void EndlessTerrainGenerator::GeneratePreviewEdge() {
    Generate(false);
}

void EndlessTerrainGenerator::InsertChunk(int chunkIndex) {
    if (!IsSetup() || !IsData())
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
}

void EndlessTerrainGenerator::DeleteChunk(int /*chunkIndex*/) {}

void EndlessTerrainGenerator::UpdateAllChunks() {}

// ---- forwarded operations -----------------------------------------------------------------

Prefab& EndlessTerrainGenerator::PrefabAt(int prefabIndex) const {
    return *prefabPool->prefabs.at(static_cast<size_t>(prefabIndex));
}

Clone& EndlessTerrainGenerator::CloneAt(int prefabIndex, int cloneIndex) const {
    return *PrefabAt(prefabIndex).clones.at(static_cast<size_t>(cloneIndex));
}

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

int EndlessTerrainGenerator::GetPrefabsCount() const {
    return prefabPool ? static_cast<int>(prefabPool->prefabs.size()) : 0;
}

void EndlessTerrainGenerator::InsertPrefab(TemplateRef prefabToClone) {
    if (prefabPool)
        prefabPool->InsertPrefab(std::move(prefabToClone));
}

void EndlessTerrainGenerator::DeletePrefab(int prefabIndex) {
    if (!prefabPool)
        return;
    Prefab* gone = &PrefabAt(prefabIndex);
    if (endlessPrefabPool) {
        for (auto& e : endlessPrefabPool->endlessPrefabs) {
            if (e->prefab == gone)
                e->prefab = nullptr;
        }
    }
    prefabPool->DeletePrefab(prefabIndex);
}

TemplateRef EndlessTerrainGenerator::GetPrefabToClone(int prefabIndex) const {
    return PrefabAt(prefabIndex).prefabToClone;
}

void EndlessTerrainGenerator::SetPrefabToClone(int prefabIndex, TemplateRef prefabToClone) {
    Prefab& p = PrefabAt(prefabIndex);
    p.prefabToClone = std::move(prefabToClone);
    if (p.prefabToClone)
        p.missingData = PrefabData();
}

int EndlessTerrainGenerator::GetPrefabClonesCount(int prefabIndex) const {
    return static_cast<int>(PrefabAt(prefabIndex).clones.size());
}

void EndlessTerrainGenerator::InsertPrefabClone(int prefabIndex, const Vector3& position,
                                                const Quaternion& rotation, float offset_) {
    PrefabAt(prefabIndex).InsertClone(position, rotation, offset_);
}

void EndlessTerrainGenerator::DeletePrefabClone(int prefabIndex, int cloneIndex) {
    PrefabAt(prefabIndex).DeleteClone(cloneIndex);
}

Vector3 EndlessTerrainGenerator::GetPrefabCloneGlobalPosition(int prefabIndex,
                                                              int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).cloneObject->transform().position();
}

Quaternion EndlessTerrainGenerator::GetPrefabCloneGlobalRotation(int prefabIndex,
                                                                 int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).cloneObject->transform().rotation();
}

Vector3 EndlessTerrainGenerator::GetPrefabCloneGlobalScale(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).cloneObject->transform().lossyScale();
}

Vector3 EndlessTerrainGenerator::GetPrefabCloneLocalPosition(int prefabIndex,
                                                             int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).GetLocalPosition();
}

Quaternion EndlessTerrainGenerator::GetPrefabCloneLocalRotation(int prefabIndex,
                                                                int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).GetLocalRotation();
}

Vector3 EndlessTerrainGenerator::GetPrefabCloneLocalScale(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).GetLocalScale();
}

float EndlessTerrainGenerator::GetPrefabCloneOffset(int prefabIndex, int cloneIndex) const {
    return CloneAt(prefabIndex, cloneIndex).offset;
}

void EndlessTerrainGenerator::SetPrefabCloneLocalPosition(int prefabIndex, int cloneIndex,
                                                          const Vector3& position) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(position, c.GetLocalRotation(), c.GetLocalScale(), c.offset);
}

void EndlessTerrainGenerator::SetPrefabCloneLocalRotation(int prefabIndex, int cloneIndex,
                                                          const Quaternion& rotation) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(c.GetLocalPosition(), rotation, c.GetLocalScale(), c.offset);
}

void EndlessTerrainGenerator::SetPrefabCloneLocalScale(int prefabIndex, int cloneIndex,
                                                       const Vector3& scale) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(c.GetLocalPosition(), c.GetLocalRotation(), scale, c.offset);
}

void EndlessTerrainGenerator::SetPrefabCloneOffset(int prefabIndex, int cloneIndex, float offset_) {
    Clone& c = CloneAt(prefabIndex, cloneIndex);
    c.Update(c.GetLocalPosition(), c.GetLocalRotation(), c.GetLocalScale(), offset_);
}

void EndlessTerrainGenerator::DeletePrefabClonesBetween(int prefabIndex, float min, float max) {
    PrefabAt(prefabIndex).DeleteClonesBetween(min, max);
}

void EndlessTerrainGenerator::DeleteAllPrefabClonesBetween(float min, float max) {
    if (prefabPool)
        prefabPool->DeleteAllPrefabClonesBetween(min, max);
}

void EndlessTerrainGenerator::DeletePrefabClones(int prefabIndex) {
    PrefabAt(prefabIndex).DeleteAllClones();
}

void EndlessTerrainGenerator::DeleteAllPrefabClones() {
    if (prefabPool)
        prefabPool->DeleteAllPrefabClones();
}

}  // namespace gpr

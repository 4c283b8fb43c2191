// Costs of the terrain runtime as the terrain grows: appending an endless chunk with its
// placement, the ground query under an x, and loading an authored terrain with its clones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Random.h"
#include "platform/render/Material.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EditableTerrainGenerator.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"
#include "terrain/runtime/TerrainMaterials.h"

namespace gpr {
namespace {

// Every face and the cap enabled, each with a registered material; a 2D collider.
std::shared_ptr<TerrainDataCea> FullTerrain() {
    auto data = std::make_shared<TerrainDataCea>();
    for (const char* name : {"Dirt", "Grass", "Edge"})
        TerrainMaterials::Current().Register(std::make_shared<Material>(name));
    for (TerrainSide* side : {&data->front, &data->back, &data->left, &data->right, &data->bottom})
        *side = {true, AssetRef("Dirt"), {}};
    data->top = {true, AssetRef("Grass"), {}};
    data->cap = {true, 0.0f, 0.1f, AssetRef("Edge"), {}};
    data->collider = TerrainDataCea::Collider::TwoD;
    return data;
}

void RegisterTemplates(Engine& engine) {
    for (const char* name : {"Coin", "Fuel"}) {
        auto t = std::make_shared<ObjectTemplate>();
        t->name = name;
        engine.RegisterTemplate(t);
    }
}

// A spline through points (3 per curve and one more), every control point free.
std::shared_ptr<SplineData> FreeSpline(std::shared_ptr<std::vector<Vector3>> points) {
    auto spline = std::make_shared<SplineData>();
    const size_t curves = (points->size() - 1) / 3;
    spline->controlPoints = std::move(points);
    spline->controlPointModes =
        std::make_shared<std::vector<ControlPointMode>>(curves + 1, ControlPointMode::Free);
    return spline;
}

// clones/2 clone records each of "Coin" and "Fuel", spread evenly over the 3 * curves units of
// an authored terrain.
std::shared_ptr<PrefabPoolData> EvenClones(int curves, int clones) {
    auto pool = std::make_shared<PrefabPoolData>();
    for (const char* name : {"Coin", "Fuel"}) {
        PrefabData record;
        record.prefabToClone = AssetRef(name);
        for (int i = 0; i < clones / 2; ++i) {
            CloneData c;
            c.position = {static_cast<float>(3 * curves) * static_cast<float>(i) /
                              static_cast<float>(clones / 2),
                          0.0f, 0.5f};
            c.rotation = Quaternion::identity();
            c.scale = Vector3::one();
            c.offset = 0.8f;
            record.clonesData.push_back(c);
        }
        pool->prefabsData.push_back(record);
    }
    return pool;
}

std::shared_ptr<PrefabRule> Rule(float minGap, float maxGap, int minSize, int maxSize) {
    auto r = std::make_shared<PrefabRule>();
    r->minRepeatDistance = minGap;
    r->maxRepeatDistance = maxGap;
    r->minOffset = 0.5f;
    r->maxOffset = 1.5f;
    r->minGroupSize = minSize;
    r->maxGroupSize = maxSize;
    r->groupSpacing = 0.8f;
    return r;
}

// One appended chunk of 12 points (every face, 2D collider) with two placement rules, on a
// terrain that already has range(0) chunks. The timed loop appends, so the terrain grows by
// the iteration count (fixed, small against the larger sizes).
void BM_EndlessAppendChunk(benchmark::State& state) {
    Engine engine;
    Random::InitState(1);
    RegisterTemplates(engine);
    SceneObject* go = SceneObject::Create("Endless");
    auto* gen = go->AddComponent<EndlessTerrainGenerator>();
    gen->terrainData = FullTerrain();
    gen->noiseData = std::make_shared<NoiseData>();
    gen->noiseData->seed = 7;
    gen->noiseData->frequency = 0.15f;
    gen->noiseData->amplitude = 2.5f;
    gen->endlessPrefabPoolData = std::make_shared<EndlessPrefabPoolData>();
    gen->endlessPrefabPoolData->endlessPrefabsData =
        std::make_shared<std::vector<EndlessPrefabData>>(std::vector<EndlessPrefabData>{
            {AssetRef("Coin"), Rule(2.0f, 6.0f, 3, 6)}, {AssetRef("Fuel"), Rule(20, 30, 1, 1)}});
    gen->previewChunks = static_cast<int>(state.range(0));
    gen->Load();
    for (auto _ : state)
        gen->InsertChunk(gen->GetChunkPool()->GetChunksCount());
    state.counters["chunks"] = static_cast<double>(gen->GetChunkPool()->GetChunksCount());
    state.counters["clones"] =
        static_cast<double>(gen->GetPrefabPool()->GetAllPrefabClones().size());
}
BENCHMARK(BM_EndlessAppendChunk)
    ->Arg(5)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(17000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// The ground under x on a pool of range(0) chunks of 12 points, x spread over the terrain;
// range(1): 1 when the pool may search its chunks in x order (endless), 0 when it scans.
void BM_GetFixedPosition(benchmark::State& state) {
    Engine engine;
    SceneObject* go = SceneObject::Create("Terrain");
    auto data = std::make_shared<TerrainDataCea>();  // no faces: only the points matter here
    data->collider = TerrainDataCea::Collider::TwoD;
    ChunkPool pool(data, go->transform());
    pool.ordered = state.range(1) != 0;
    const int chunks = static_cast<int>(state.range(0));
    for (int c = 0; c < chunks; ++c) {
        std::vector<Vector3> points;
        for (int i = 0; i < 12; ++i) {
            float x = 2.75f * static_cast<float>(c) + 0.25f * static_cast<float>(i);
            points.push_back({x, std::sin(x), 0.0f});
        }
        pool.InsertChunk(std::move(points), c, chunks);
    }
    const float end = pool.GetEndPoint().x;
    std::vector<float> xs;
    for (int i = 0; i < 1024; ++i)
        xs.push_back(end * static_cast<float>((i * 613) % 1024) / 1024.0f);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool.GetFixedPosition(xs[i]));
        i = (i + 1) & 1023;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetFixedPosition)->ArgsProduct({{100, 1000, 10000}, {0, 1}});

// Load of an authored terrain of range(0) curves (every face, 2D collider) with 2.5 clones
// per curve over two templates; each load first tears down the previous build.
void BM_EditableLoad(benchmark::State& state) {
    Engine engine;
    RegisterTemplates(engine);
    const int curves = static_cast<int>(state.range(0));
    const int clones = curves * 5 / 2;
    SceneObject* go = SceneObject::Create("Editable");
    auto* gen = go->AddComponent<EditableTerrainGenerator>();
    gen->terrainData = FullTerrain();
    auto points = std::make_shared<std::vector<Vector3>>();
    for (int i = 0; i <= 3 * curves; ++i) {
        float x = static_cast<float>(i);
        points->push_back({x, (i % 3 == 0) ? std::sin(x * 0.1f) * 3.0f : std::cos(x) * 2.0f});
    }
    gen->splineData = FreeSpline(points);
    gen->prefabPoolData = EvenClones(curves, clones);
    for (auto _ : state)
        gen->Load();
    state.counters["chunks"] = static_cast<double>(gen->GetChunksCount());
    state.counters["clones"] =
        static_cast<double>(gen->GetPrefabPool()->GetAllPrefabClones().size());
}
BENCHMARK(BM_EditableLoad)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

// Deleting the first chunk of an authored terrain of 20 curves that holds range(0) clone
// records over two templates (the records behind it move left with the ground); 100,000 is
// the most a terrain file may hold.
void BM_EditableDeleteFirstChunk(benchmark::State& state) {
    Engine engine;
    RegisterTemplates(engine);
    const int curves = 20;
    const int clones = static_cast<int>(state.range(0));
    SceneObject* go = SceneObject::Create("Editable");
    auto* gen = go->AddComponent<EditableTerrainGenerator>();
    gen->terrainData = FullTerrain();
    auto points = std::make_shared<std::vector<Vector3>>();
    for (int i = 0; i <= 3 * curves; ++i)
        points->push_back({static_cast<float>(i), std::sin(static_cast<float>(i) * 0.3f)});
    gen->splineData = FreeSpline(points);
    gen->prefabPoolData = EvenClones(curves, clones);
    for (auto _ : state) {
        state.PauseTiming();
        gen->Load();
        state.ResumeTiming();
        gen->DeleteChunk(0);
    }
    state.counters["clones"] =
        static_cast<double>(gen->GetPrefabPool()->GetAllPrefabClones().size());
}
BENCHMARK(BM_EditableDeleteFirstChunk)
    ->Arg(20000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gpr

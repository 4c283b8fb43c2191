// Cost of building terrain geometry: one chunk's mesh, one curve's sampling and the noise
// profile. Heap allocations are counted by replacing the global operator new in this program.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "terrain/geometry/ChunkMesh.h"
#include "terrain/geometry/Noise.h"
#include "terrain/geometry/SplineSegmenter.h"

namespace {

// Raised by each replaced operator new below and never lowered by a delete, so one reading means
// nothing by itself: AllocationCounter takes the difference of two.
size_t allocations = 0;

void* Allocate(size_t size) {
    ++allocations;
    // malloc may return null for size 0, which would look like a failure here, while operator new
    // must give a non-null pointer; asking for 1 byte avoids that.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
// Blocks now come from malloc, so every matching delete has to hand them to free. The sized forms
// are replaced too, because a compiler may call those instead.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace gpr {
namespace {

TerrainDataCea EveryFaceAndCap() {
    TerrainDataCea t;
    // Pointers, so that the loop changes the sides inside t and not copies of them.
    for (TerrainSide* side : {&t.front, &t.back, &t.left, &t.right, &t.top, &t.bottom}) {
        side->enabled = true;
        side->material = AssetRef("Dirt");
    }
    t.cap.enabled = true;
    t.cap.material = AssetRef("Grass");
    return t;
}

std::vector<Vector3> ThirteenPoints() {
    std::vector<Vector3> points;
    for (int i = 0; i <= 12; ++i) {
        float x = 0.25f * static_cast<float>(i);
        points.emplace_back(x, 0.6f * std::sin(1.3f * x), 0.0f);
    }
    return points;
}

// Counts allocations made while the benchmark loop runs, per iteration.
class AllocationCounter {
  public:
    // Takes its starting count on construction, so declare it after the inputs are built and just
    // before the loop; otherwise their allocations are counted as well.
    explicit AllocationCounter(benchmark::State& state) : state_(state), start_(allocations) {}
    ~AllocationCounter() {
        // kAvgIterations divides the total by the iteration count: 2000 allocations over 100
        // iterations report 20.
        state_.counters["allocs/iter"] = benchmark::Counter(
            static_cast<double>(allocations - start_), benchmark::Counter::kAvgIterations);
    }

  private:
    benchmark::State& state_;
    size_t start_;
};

void BM_ChunkMesh(benchmark::State& state) {
    const TerrainDataCea data = [&] {
        TerrainDataCea t = EveryFaceAndCap();
        t.flatBotttom = state.range(0) != 0;
        return t;
    }();
    const std::vector<Vector3> points = ThirteenPoints();
    AllocationCounter count(state);
    for (auto _ : state) {
        // The mesh dies at the end of each iteration, so releasing it is part of the measured
        // time.
        CombinedMeshes mesh = ChunkMesh::GenerateMesh(0, 1, points, data);
        benchmark::DoNotOptimize(mesh.mesh->vertices().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChunkMesh)->ArgName("flat")->Arg(0)->Arg(1);

void BM_CurvePoints(benchmark::State& state) {
    auto controlPoints = std::make_shared<std::vector<Vector3>>(
        std::vector<Vector3>{{0, 0, 0}, {1, 0.8f, 0}, {2, -0.6f, 0}, {3, 0.2f, 0}});
    Spline spline(controlPoints, nullptr);
    size_t points = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        std::vector<Vector3> sampled = SplineSegmenter::GetCurvePoints(spline, 0, 0.25f);
        points += sampled.size();
        benchmark::DoNotOptimize(sampled.data());
    }
    // Items are sampled points, not curves, so the reported rate is per point.
    state.SetItemsProcessed(static_cast<int64_t>(points));
    state.counters["points/curve"] =
        static_cast<double>(points) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CurvePoints);

void BM_NoiseProfile(benchmark::State& state) {
    // Converts a point count to a length at 0.25 spacing: 12 gives 3 units, 1000 gives 250.
    const float length = static_cast<float>(state.range(0)) * 0.25f;
    float start = 0.0f;
    size_t points = 0;
    AllocationCounter count(state);
    for (auto _ : state) {
        std::vector<Vector2> profile = Noise::Generate(start, 0.25f, length, 12345, 0.15f, 2.5f);
        points += profile.size();
        // The next chunk starts where this one ended, as the endless terrain appends them;
        // wrapped before x grows so large that a 0.25 step loses precision.
        start = profile.back().x < 10000.0f ? profile.back().x : 0.0f;
        benchmark::DoNotOptimize(profile.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(points));
}
BENCHMARK(BM_NoiseProfile)->ArgName("points")->Arg(12)->Arg(1000);

}  // namespace
}  // namespace gpr

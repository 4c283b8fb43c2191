// Frame cost of the engine core: headless frames over many objects with a couple of components.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

// Per-frame half of the load. The angle is kept here and written whole each time, so an update
// costs one rotation write and no read back from the transform.
class Spinner : public Component {
  public:
    float angle = 0;
    void Update() override {
        angle += 90.0f * Time::deltaTime();
        transform().SetLocalEulerAngles({0, 0, angle});
    }
};

// Fixed-step half of the load: how often it runs in a frame follows from the fixed step length,
// not from the frame count.
class Drifter : public Component {
  public:
    void PhysicsStep() override { transform().Translate({0.01f, 0, 0}); }
};

void BM_FrameWithObjects(benchmark::State& state) {
    Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        SceneObject* go = SceneObject::Create("obj" + std::to_string(i));
        go->AddComponent<Spinner>();
        go->AddComponent<Drifter>();
    }
    // One frame outside the timing, so that the first frame of the new objects is not measured.
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
    // Counts object-frames: 60 iterations over 1,000 objects are 60,000 items.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithObjects)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Deletes the folder an earlier run left, so it must be called before the store is opened. It does
// not create the folder again.
std::string BenchPrefsPath() {
    auto p = std::filesystem::temp_directory_path() / "gpr-bench-prefs" / "prefs.sqlite";
    std::filesystem::remove_all(p.parent_path());
    return p.string();
}

// 10,000 durable writes (each one committed to disk) followed by 10,000 reads.
void BM_Prefs10kWritesFile(benchmark::State& state) {
    std::string path = BenchPrefsPath();
    auto store = std::move(OpenSqlitePrefsStore(path)).value();
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            store->SetInt("HighScore" + std::to_string(i), i + round);
        // Shifts every value by one for the next iteration, so no write repeats what is stored:
        // HighScore5 gets 5, then 6, then 7.
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Prefs10kWritesFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Prefs10kReadsFile(benchmark::State& state) {
    std::string path = BenchPrefsPath();
    auto store = std::move(OpenSqlitePrefsStore(path)).value();
    for (int i = 0; i < 10000; ++i)
        store->SetInt("HighScore" + std::to_string(i), i);
    long sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            sum += store->GetInt("HighScore" + std::to_string(i));
        // Keeps the compiler from dropping the reads, whose sum is not used otherwise.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Prefs10kReadsFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gpr

// Soaks, one iteration each: what six hours of endless terrain and a hundred Retry cycles of a
// level leave behind. Memory is the live heap (malloc's bytes in use), so freed memory the
// allocator keeps does not count; the endless runs divide its growth by the chunks made.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "app/content/ControllerUiScene.h"
#include "app/demos/DriveDemo.h"
#include "app/demos/TerrainDemo.h"
#include "app/harness/LevelRun.h"
#include "level/Pause.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EndlessTerrainGenerator.h"

namespace gpr {
namespace {

double HeapMiB() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

int ChunksMade(const Engine& engine) {
    int n = 0;
    for (auto* g : engine.FindAll<EndlessTerrainGenerator>())
        n += g->chunksMade();
    return n;
}

// range(0): 0 the terrain demo (a camera moving right), 1 the sandbox with the autopilot.
// Six hours of 1/60 s frames; the first minute settles the pools, the growth after it is what
// the remaining chunks cost (goal: under 1 MiB).
void BM_EndlessSixHours(benchmark::State& state) {
    for (auto _ : state) {
        Application::SetHeadless(true);
        Prefs::SetStore(MakeMemoryPrefsStore());
        Random::InitState(1);
        {
            Engine engine;
            engine.GetOrAddSystem<RenderSystem>();
            if (state.range(0) == 0) {
                engine.RegisterScene("TerrainDemo", -1, [](Scene& s) { BuildTerrainDemo(s); });
                engine.LoadSceneNow("TerrainDemo");
            } else {
                DriveDemoSettings settings;
                settings.autopilot = true;
                settings.car = 0;
                engine.RegisterScene("DriveDemo", -1,
                                     [settings](Scene& s) { BuildDriveDemo(s, settings); });
                engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
                engine.LoadSceneNow("DriveDemo");
            }
            constexpr long kMinute = 60L * 60;
            for (long i = 0; i < kMinute; ++i)
                engine.Frame(1.0f / 60.0f);
            const double heapAfterMinute = HeapMiB();
            const int chunksAfterMinute = ChunksMade(engine);
            const size_t objectsAfterMinute = engine.AllObjects().size();
            for (long i = 0; i < (6 * 60 - 1) * kMinute; ++i)
                engine.Frame(1.0f / 60.0f);
            const int chunks = ChunksMade(engine);
            const double growth = HeapMiB() - heapAfterMinute;
            state.counters["chunks"] = chunks;
            state.counters["heap_1min_MiB"] = heapAfterMinute;
            state.counters["heap_6h_MiB"] = HeapMiB();
            state.counters["growth_MiB"] = growth;
            state.counters["bytes_per_chunk"] =
                chunks > chunksAfterMinute
                    ? growth * 1024.0 * 1024.0 / static_cast<double>(chunks - chunksAfterMinute)
                    : 0.0;
            state.counters["objects_1min"] = static_cast<double>(objectsAfterMinute);
            state.counters["objects_6h"] = static_cast<double>(engine.AllObjects().size());
        }
        Prefs::SetStore(nullptr);
    }
}
BENCHMARK(BM_EndlessSixHours)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

// What one settled level holds.
struct Census {
    size_t scenes = 0;
    size_t objects = 0;
    size_t sources = 0;  // audio sources, the sound carriers among them
    double heapMiB = 0.0;
};

Census Count(const Engine& engine) {
    Census c;
    c.scenes = engine.loadedScenes().size();
    engine.ForEachObject([&c](SceneObject& go) {
        ++c.objects;
        c.sources += go.GetComponents<AudioSource>().size();
        return true;
    });
    c.heapMiB = HeapMiB();
    return c;
}

// Level 1 played by the autopilot and retried through the pause view's Retry every 4 s, 100
// times; each Retry is a double load. Counted just before the 2nd and the 101st Retry.
void BM_RetryCycles(benchmark::State& state) {
    constexpr long kCycle = 240;
    constexpr int kCycles = 100;
    for (auto _ : state) {
        Census first, last;
        LevelRunOptions o;
        o.level = 1;
        o.maxFrames = kCycle * (kCycles + 1);
        o.onFrame = [&](Engine& engine, long frame) {
            if (frame % kCycle != 0)
                return;
            if (frame == 2 * kCycle)
                first = Count(engine);
            if (frame == (kCycles + 1) * kCycle) {
                last = Count(engine);
                return;
            }
            if (Pause* pause = engine.FindSingle<Pause>())
                pause->Retry();
        };
        RunLevelHeadless(o);
        state.counters["scenes_first"] = static_cast<double>(first.scenes);
        state.counters["scenes_last"] = static_cast<double>(last.scenes);
        state.counters["objects_first"] = static_cast<double>(first.objects);
        state.counters["objects_last"] = static_cast<double>(last.objects);
        state.counters["sources_first"] = static_cast<double>(first.sources);
        state.counters["sources_last"] = static_cast<double>(last.sources);
        state.counters["heap_KiB_per_cycle"] =
            (last.heapMiB - first.heapMiB) * 1024.0 / static_cast<double>(kCycles - 1);
    }
}
BENCHMARK(BM_RetryCycles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace gpr

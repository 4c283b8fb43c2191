// Recorded runs: how fast a headless replay plays (simulated seconds per wall second), what
// the recorder adds to a played level, what the ghost costs per frame, and the size of a run
// file per minute of run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/content/TerrainContent.h"
#include "app/harness/LevelRun.h"
#include "app/replay/GhostTruck.h"
#include "app/replay/ReplayRun.h"
#include "app/replay/RunRecorder.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

// Plays level 1 with the autopilot; with a recorder keeping best runs beside prefsPath.
LevelRunResult PlayLevel1(bool record, const std::string& prefsPath,
                          std::optional<RecordedRun>* recorded = nullptr,
                          std::function<void(Engine&, long)> onFrame = {}) {
    LevelRunOptions o;
    o.level = 1;
    o.seed = 7;
    if (record) {
        o.setUp = [&](Engine& engine) {
            engine.AddSystem(std::make_unique<RunRecorder>(prefsPath, DataFolder() + "/cars"));
        };
    }
    o.onFrame = [&](Engine& engine, long frame) {
        if (onFrame)
            onFrame(engine, frame);
        auto* r = engine.GetSystem<RunRecorder>();
        if (recorded != nullptr && r != nullptr && r->lastRun())
            *recorded = r->lastRun();
    };
    return RunLevelHeadless(o);
}

std::string TempFolder() {
    char pattern[] = "/tmp/gpr-bench-replay-XXXXXX";
    return mkdtemp(pattern) != nullptr ? std::string(pattern) : std::string();
}

void BM_ReplayLevel1(benchmark::State& state) {
    std::optional<RecordedRun> run;
    PlayLevel1(true, "", &run);
    if (!run) {
        state.SkipWithError("the recorded run did not end");
        return;
    }
    double simulated = 0.0;
    bool exact = true;
    for (auto _ : state) {
        ReplayOutcome r = ReplayRecordedRun(*run, nullptr);
        exact = exact && r.exact;
        simulated += r.simSeconds - run->clocks.time;
    }
    if (!exact)
        state.SkipWithError("a replay came out differently");
    state.counters["simSecondsPerSecond"] =
        benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    const double minutes = run->WallSeconds() / 60.0;
    const double bytes = static_cast<double>(SerialiseRun(*run).size());
    state.counters["fileBytes"] = bytes;
    state.counters["bytesPerMinute"] = bytes / minutes;
    state.counters["frames"] = static_cast<double>(run->frames.size());
}
BENCHMARK(BM_ReplayLevel1)->Unit(benchmark::kMillisecond);

// A played level with and without the recorder (0: without), for the recorder's share.
void BM_PlayLevel1(benchmark::State& state) {
    const bool record = state.range(0) != 0;
    long frames = 0;
    for (auto _ : state)
        frames += PlayLevel1(record, "").frames;
    state.counters["usPerFrame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayLevel1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame's work of the ghost (finding its run, blending two samples, posing the parts),
// measured in the middle of a level run with a stored best run.
void BM_GhostFrame(benchmark::State& state) {
    const std::string dir = TempFolder();
    const std::string prefs = dir + "/prefs.sqlite";
    PlayLevel1(true, prefs);
    bool ran = false;
    PlayLevel1(true, prefs, nullptr, [&](Engine& engine, long frame) {
        if (frame != 600)
            return;
        auto* ghost = engine.FindSingle<GhostTruck>();
        if (ghost == nullptr || !ghost->shown())
            return;
        ran = true;
        for (auto _ : state)
            ghost->AfterUpdate();
        state.counters["parts"] = ghost->partCount();
    });
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!ran)
        state.SkipWithError("no ghost was drawn");
}
BENCHMARK(BM_GhostFrame);

}  // namespace
}  // namespace gpr

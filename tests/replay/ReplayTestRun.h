// A headless level run with a recorder, for the replay tests: what it recorded and where.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/content/TerrainContent.h"
#include "app/harness/LevelRun.h"
#include "app/replay/RunRecorder.h"
#include "platform/scene/Engine.h"

namespace gpr::test {

struct RecordedLevelRun {
    LevelRunResult result;
    std::optional<RecordedRun> run;  // the run the recorder finished
    bool stored = false;             // kept as the level's best
};

// Plays level with the autopilot and a recorder keeping best runs beside prefsPath (empty:
// nowhere). frameLength as in LevelRunOptions; onFrame sees the engine after every frame.
inline RecordedLevelRun RecordLevel(int level, uint32_t seed, const std::string& prefsPath,
                                    std::function<float(long)> frameLength = {},
                                    std::function<void(Engine&, long)> onFrame = {}) {
    RecordedLevelRun out;
    LevelRunOptions o;
    o.level = level;
    o.seed = seed;
    o.frameLength = std::move(frameLength);
    o.setUp = [&](Engine& engine) {
        engine.AddSystem(std::make_unique<RunRecorder>(prefsPath, DataFolder() + "/cars"));
    };
    o.onFrame = [&](Engine& engine, long frame) {
        if (onFrame)
            onFrame(engine, frame);
        auto* recorder = engine.GetSystem<RunRecorder>();
        if (recorder != nullptr && recorder->lastRun() && !out.run) {
            out.run = recorder->lastRun();
            out.stored = recorder->lastRunStored();
        }
    };
    out.result = RunLevelHeadless(o);
    return out;
}

// The autopilot's run of level 1 with seed 7, recorded once for the tests that only need a
// recorded run (not stored anywhere).
inline const RecordedLevelRun& SharedLevel1Run() {
    static const RecordedLevelRun run = RecordLevel(1, 7, "");
    return run;
}

// Keeps the shared run as level 1's best beside prefsPath.
inline bool StoreSharedRunAsBest(const std::string& prefsPath) {
    const RecordedLevelRun& shared = SharedLevel1Run();
    return shared.run && SaveRun(*shared.run, BestRunPath(prefsPath, 1)).ok();
}

}  // namespace gpr::test

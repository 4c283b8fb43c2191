// A headless level run with a recorder, for the replay tests: what it recorded and where.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/content/LevelRun.h"
#include "app/content/TerrainContent.h"
#include "platform/scene/Engine.h"
#include "replay/RunRecorder.h"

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

}  // namespace gpr::test

// One headless play of a level in an engine of its own, for tests, benchmarks and the level
// authoring tool: the real scene (both passes of the reload flag's double load, the on-screen
// controls included) on a preference store in memory, driven by the autopilot or by nobody,
// until its end panel shows or the frames run out. Fixed 1/60 s frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "level/RunOutcome.h"

namespace gpr {

class Engine;

struct LevelRunOptions {
    int level = 1;
    int car = 0;
    uint32_t seed = 1;
    bool autopilot = true;
    bool throttleOnly = false;    // without the autopilot: only the gas held
    std::optional<float> startX;  // the truck starts at rest here instead
    long maxFrames = 60L * 60 * 5;
    std::string levelDir;  // read the level from here instead of its own folder
    // Drive the car the store's "CarID" names (as a player's start does) instead of car.
    bool carFromStore = false;
    // Called on the run's fresh store before the level loads: a player's saved state to start
    // from.
    std::function<void()> fillStore;
    // Called after every frame with the frame count so far.
    std::function<void(Engine&, long frame)> onFrame;
    // Called after onFrame; true ends the run there.
    std::function<bool(Engine&, long frame)> stopWhen;
    // Called with the engine before the level is loaded (to add systems).
    std::function<void(Engine&)> setUp;
    // Stop once the end panel shows (false: play on, e.g. to retry from it).
    bool stopAtEndPanel = true;
    // Length of frame n (0-based), seconds; unset: 1/60 s.
    std::function<float(long frame)> frameLength;
};

struct LevelRunResult {
    bool loaded = false;  // the level scene was there to play
    RunOutcome outcome = RunOutcome::Running;
    int score = 0;
    float time = 0.0f;  // the display's run time, seconds
    int backFlips = 0;
    int frontFlips = 0;
    int car = -1;   // the car the start point created
    int coins = 0;  // what the run put into the wallet
    long frames = 0;
    float truckX = 0.0f;    // where the truck's body was at the end
    int controllerUis = 0;  // "ControllerUi" scenes loaded at the end
};

LevelRunResult RunLevelHeadless(const LevelRunOptions& options);

}  // namespace gpr

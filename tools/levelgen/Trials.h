// Plays the levels as level authoring needs: a run by a driver from the level's start or from
// a stop anywhere along it, given up as a player would once the truck has stalled; from a
// stop, the ways on a player has; the recorded flip input off a kicker.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/formats/LevelFile.h"
#include "app/harness/LevelRun.h"
#include "tools/levelgen/Course.h"

namespace gpr::levelgen {

enum class Driver { Nobody, Autopilot, ThrottleOnly };

struct Trial {
    std::string dir;  // holds level1 … level10
    int level = 1;
    int car = 0;
    uint32_t seed = 1;
    Driver driver = Driver::Autopilot;
    std::optional<float> startX;  // a stop there instead of the level's start
    float seconds = 360.0f;       // scaled seconds at most
    // A run that gets no further than 1 unit along in this many scaled seconds has stalled.
    float stallSeconds = 15.0f;
    // Called after every frame (with the frame count); true ends the run there.
    std::function<bool(Engine&, long)> each;
};

// How a trial ended: as its run did, or stalled (given up once the truck stopped getting on);
// running: the time ran out while it still moved.
enum class TrialOutcome { Running, Finished, Crashed, Stalled };
// "running", "finished", "crashed" or "stalled", for what levelgen prints.
const char* TrialOutcomeName(TrialOutcome outcome);

struct TrialResult {
    LevelRunResult run;
    TrialOutcome outcome = TrialOutcome::Running;
    float furthest = 0.0f;  // the largest x the truck's body reached
};

TrialResult Play(const Trial& t);

// A stop at x: the truck put down at rest there. A stop is free when one of the ways on a
// player has gets the truck past x + kWayOnAhead (or over the finish): drive on, or back off
// for a while first and then drive on, or rock it with the tilt first. A stop that is neither
// free nor ended holds the truck whatever the player does: a trap.
inline constexpr float kWayOnAhead = 30.0f;
struct Stop {
    float x = 0.0f;
    bool free = false;
    // No way on, but one that ends the run (the truck tips into water or over a lip): the
    // player retries; nothing holds the truck for good.
    bool ended = false;
    std::string how;  // the way on that worked, or what each one came to
};
// Stops every step units from the start to the finish, leaving out water (a truck put down in
// it drowns) and places where the truck put down crashes at once.
std::vector<Stop> CheckStops(const std::string& dir, int level, int car, float step);
// The stop at x alone.
Stop CheckStop(const std::string& dir, int level, int car, float x);

// The flip input off a kicker: from a standstill before it (a run-up on the level's own ground),
// the gas held all the way, tilt back held from the lip on, until the truck is down again.
struct FlipResult {
    bool tookOff = false;
    bool landed = false;   // down again after a flight before the time ran out
    bool crashed = false;  // and that on its helmet
    int backFlips = 0;     // counted by the truck by then
    float airSeconds = 0.0f;
    float turned = 0.0f;  // degrees the body turned from the lip to the landing
};
struct FlipInput {
    bool tilt = true;  // false: the gas alone, for comparison
};
FlipResult FlipOffKicker(const std::string& dir, int level, int car, const Kicker& kicker,
                         float runUpFrom, FlipInput input = {});
// Where the run-up to kicker i of a level starts: on the level ground before its foot, after
// the kicker before it and clear of water.
float RunUpFrom(const std::vector<Kicker>& kickers, size_t i, const LevelDefinition& level);

}  // namespace gpr::levelgen

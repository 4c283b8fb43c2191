// A recorded level run on disk: what is needed to play it again exactly (level, car, seed,
// the clocks and the store's reload flag at its start, the screen size the camera framed, and
// per frame the frame's length, the "Horizontal" direction held and the run actions taken),
// what it gave (outcome, score, time, flips, the hash of the truck's bodies) and the truck's
// poses for its ghost. The level, terrain and car files it ran on are kept as hashes, so a run
// of other assets is refused rather than replayed wrongly.
//
// Binary, little-endian, ending in a checksum of everything before it: a truncated or damaged
// file is refused. Saving writes a temporary file and renames it over the old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/replay/RunActions.h"
#include "level/RunOutcome.h"
#include "platform/base/Result.h"
#include "platform/time/Time.h"

namespace gpr {

inline constexpr uint32_t kRunFileVersion = 1;
// Limits a file is held to.
inline constexpr uint32_t kMaxRunFrames = 60u * 60u * 60u;  // an hour at 60 frames a second
inline constexpr uint32_t kMaxRunActions = 1u << 20;
inline constexpr int kMaxActionsPerFrame = 32;
inline constexpr float kMaxRunFrameSeconds = 10.0f;
// All frames together, unscaled (pauses count): far above the longest level (about 150 s), and
// a replay of it simulates in a few seconds.
inline constexpr double kMaxRunSeconds = 3600.0;
inline constexpr uint32_t kMaxGhostBodies = 16;
inline constexpr uint32_t kMaxGhostSamples = 20u * 60u * 60u;  // an hour of 20 samples a second
inline constexpr float kMaxRunCoordinate = 1.0e6f;             // world units
// The frame clock at the start: far beyond any session, and an hour of frames on stays an int.
inline constexpr int kMaxRunStartFrame = 1 << 30;
inline constexpr uint64_t kMaxRunFileBytes = 64ull << 20;

// One frame as the run took it.
struct RunFrame {
    float dt = 0.0f;          // unscaled seconds
    int8_t axis = 0;          // "Horizontal" held: -1, 0 or 1
    uint8_t actionCount = 0;  // this frame's actions, next in RecordedRun::actions
};

// A truck body's pose in a ghost sample: world units and degrees.
struct GhostPose {
    float x = 0.0f;
    float y = 0.0f;
    float angle = 0.0f;
};

// Hashes of the files a level run depends on.
struct RunAssets {
    uint64_t level = 0;    // the level file
    uint64_t terrain = 0;  // the level's terrain, spline and prefab assets
    uint64_t car = 0;      // the car file
};

struct RecordedRun {
    int level = 1;
    int car = 0;
    uint32_t seed = 0;
    RunAssets assets;
    int loadedFlag = 0;  // the store's reload flag when the run began
    int screenWidth = 1280;
    int screenHeight = 720;
    Time::Clocks clocks;        // as the level's first build found them
    bool builtInFrame = false;  // that build ended a frame (the run began with the next one)
    std::vector<RunFrame> frames;
    std::vector<TakenAction> actions;
    // Ghost: every ghostInterval scaled seconds from the start, ghostBodies poses.
    float ghostInterval = 0.05f;
    uint32_t ghostBodies = 0;
    std::vector<GhostPose> ghost;
    // What the run gave.
    RunOutcome outcome = RunOutcome::Running;
    int score = 0;
    float time = 0.0f;
    int backFlips = 0;
    int frontFlips = 0;
    uint64_t truckHash = 0;

    // Simulated (scaled) seconds are not kept; this is the frames' unscaled length.
    double WallSeconds() const;
};

std::string SerialiseRun(const RecordedRun& run);
// Parses and checks every field; the message names what is wrong. `name` labels messages.
Result<RecordedRun> ParseRun(const std::string& bytes, const std::string& name);
[[nodiscard]] Status SaveRun(const RecordedRun& run, const std::string& path);
Result<RecordedRun> LoadRun(const std::string& path);

// Hashes of level n's files in folder and of car file car in carsFolder; a missing file hashes
// as empty.
RunAssets HashRunAssets(const std::string& levelFolder, const std::string& carsFolder, int car);
// Why run cannot be replayed on assets (empty when it can).
std::string RunAssetsMismatch(const RecordedRun& run, const RunAssets& assets);

// The best-run file of a level beside the preference store at prefsPath.
std::string BestRunPath(const std::string& prefsPath, int level);
// Whether a beats b as a level's best run: finished, then the higher score, then less time.
bool BetterRun(const RecordedRun& a, const RecordedRun& b);

}  // namespace gpr

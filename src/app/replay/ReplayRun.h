// Playing a recorded run again, headless, on a copy of the preference store in memory: the
// same clocks, seed, reload flag and screen size at the start, then the recorded frames with
// their lengths, "Horizontal" direction and run actions. The same code and assets give the
// same truck, bit for bit.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/replay/RunFile.h"
#include "platform/base/Result.h"
#include "platform/prefs/Prefs.h"

namespace gpr {

struct ReplayOutcome {
    bool played = false;  // the run's level was there to play
    RunOutcome outcome = RunOutcome::Running;
    int score = 0;
    float time = 0.0f;
    int backFlips = 0;
    int frontFlips = 0;
    int coins = 0;  // what the run put into the wallet
    uint64_t truckHash = 0;
    long frames = 0;
    double simSeconds = 0.0;  // the scaled clock at the end
    // Everything the run gave came out again (hash, outcome, score, time, flips).
    bool exact = false;
};

// Reads a run file and checks it against the level and car files under dataFolder (the game's
// data folder when empty); the message says why a file cannot be replayed.
Result<RecordedRun> LoadRunForReplay(const std::string& path, const std::string& dataFolder = {});

// A memory store holding the values of every registry key of store (the player's progress,
// scores and settings), so a replay reads what the player has and writes nowhere.
std::unique_ptr<PrefsStore> CopyOfStore(const PrefsStore& store);

// Replays run headless in an engine of its own on store (a memory store; null: an empty one),
// with the run's level read from levelDir when given (a test drive's folder).
ReplayOutcome ReplayRecordedRun(const RecordedRun& run, std::unique_ptr<PrefsStore> store,
                                const std::string& levelDir = {});

// What the replay gave that the run did not, field by field with both values ("score 742,
// recorded 754; truck hash …"); empty when the replay is exact.
std::string ReplayDifference(const ReplayOutcome& replayed, const RecordedRun& run);

}  // namespace gpr

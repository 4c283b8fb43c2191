// Proves a posted run by replaying it: in a child process of its own, with a CPU-time and a
// memory limit, the game's simulation plays the run file headless on the level and car files
// of the data folder that holds them, and the run counts only when the replay ends with the
// outcome, score and flips the poster reported.
#pragma once

#include <string>

#include "GamesStore.h"
#include "app/replay/RunFile.h"

namespace gpr::server {

struct VerifyLimits {
    double cpuSeconds = 60.0;  // CPU time a replay may use
    long memoryMiB = 1024;     // address space of the replaying process (0: no limit)
    double wallSeconds = 0.0;  // killed after this long whatever it did (0: 3 x CPU + 5 s)
};

// The replay's verdict on a job: verified, or refused with the reason.
Verdict VerifyJob(const Job& job, const Catalogue& catalogue, const VerifyLimits& limits);

// What the replay of run gave, played in this process on the data folder (for the child and
// for tests): "" when it matches, else why not.
std::string CompareReplay(const RecordedRun& run, const std::string& dataFolder);

}  // namespace gpr::server

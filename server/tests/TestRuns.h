// Runs for the service's tests: real autopilot runs of level 1 (recorded once per seed), the
// report a client posts for one, and forgeries made from them.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "Secrets.h"
#include "app/replay/RunFile.h"
#include "platform/games/OnlineGamesClient.h"
#include "replay/ReplayTestRun.h"

namespace gpr::server::test {

inline const RecordedRun& Level1Run(uint32_t seed) {
    static std::map<uint32_t, RecordedRun> runs;
    auto it = runs.find(seed);
    if (it == runs.end()) {
        auto rec = gpr::test::RecordLevel(1, seed, "");
        EXPECT_TRUE(rec.run) << "level 1 did not reach its end panel";
        it = runs.emplace(seed, rec.run.value_or(RecordedRun{})).first;
    }
    return it->second;
}

// What the game's client sends for run: its claims and its file.
inline RunSubmission Submission(const RecordedRun& run) {
    return {run.level,      run.car,          RunOutcomeName(run.outcome), run.score, run.backFlips,
            run.frontFlips, SerialiseRun(run)};
}

// The body of POST /v1/runs for run, claiming what the run file records.
inline std::string ReportBody(const RecordedRun& run, const std::string& id) {
    return RunReportBody(Submission(run), id);
}

// The same run edited to claim a higher score, saved with a valid checksum.
inline RecordedRun ClaimingMore(const RecordedRun& run, int extra) {
    RecordedRun forged = run;
    forged.score += extra;
    return forged;
}

}  // namespace gpr::server::test

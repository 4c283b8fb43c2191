// Taking a posted run in: the file must read as a run, say what the report says, be of a
// level and car this service holds (by the files' hashes) and be no longer than an hour of
// play. The file is kept in a canonical form (without the ghost's poses, which no replay
// needs) whose hash identifies the run: the same run posted twice is one run.
#pragma once

#include <string>

#include "Catalogue.h"
#include "Requests.h"
#include "app/replay/RunFile.h"

namespace gpr::server {

struct AcceptedRun {
    RecordedRun run;
    std::string canonical;  // the file to keep and replay
    std::string hash;       // SHA-256 of canonical
    std::string folder;     // the data folder holding its level and car files
};

// A 422 naming the field when the file and the report disagree or the service cannot replay
// it.
Parsed<AcceptedRun> TakeRun(const RunReportRequest& report, const Catalogue& catalogue);

}  // namespace gpr::server

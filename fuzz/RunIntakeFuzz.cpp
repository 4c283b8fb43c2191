// The games service's intake of posted run files, with the report a client would send for
// them. The first byte chooses how the rest is taken: bit 0 mends the run file's checksum, bit
// 1 also writes the shipped level 1 and car 0 hashes into it, bit 2 makes the report claim
// what the file records (otherwise it claims a finished 742). A run is taken only when it
// reads, says what its report says and is of files the service holds; then it is kept in the
// canonical form, without ghost, that reads back as the same run; a refusal is a 422 naming
// one of the report's fields.
#include <cstring>
#include <set>
#include <string>

#include "Catalogue.h"
#include "FuzzInput.h"
#include "RunIntake.h"
#include "Secrets.h"

namespace {

using gpr::fuzz::Broken;

const gpr::server::Catalogue& Shipped() {
    static const auto catalogue = gpr::server::Catalogue::Load({GPR_DATA_DIR});
    if (!catalogue)
        Broken("the shipped data does not load", catalogue.error());
    return catalogue.value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    using namespace gpr::server;
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Where the fields sit: magic and version, then level, car, seed and the three hashes.
    constexpr size_t kHashesAt = 24;
    if ((mode & 2) != 0 && bytes.size() >= kHashesAt + 24 + 8) {
        const RunAssets a = HashRunAssets(std::string(GPR_DATA_DIR) + "/levels/level1",
                                          std::string(GPR_DATA_DIR) + "/cars", 0);
        const int32_t one = 1, zero = 0;
        std::memcpy(bytes.data() + 12, &one, 4);
        std::memcpy(bytes.data() + 16, &zero, 4);
        std::memcpy(bytes.data() + kHashesAt, &a.level, 8);
        std::memcpy(bytes.data() + kHashesAt + 8, &a.terrain, 8);
        std::memcpy(bytes.data() + kHashesAt + 16, &a.car, 8);
    }
    if ((mode & 3) != 0 && bytes.size() >= 8) {
        const uint64_t sum = gpr::fuzz::RunFileChecksum(bytes, bytes.size() - 8);
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
    }
    RunReportRequest report{"fuzz-run-1", {1, 0, "finished", 742, 0, 0, bytes}};
    auto file = ParseRun(bytes, "run");
    if ((mode & 4) != 0 && file) {
        const RecordedRun& r = file.value();
        report.run = {r.level,      r.car, RunOutcomeName(r.outcome), r.score, r.backFlips,
                      r.frontFlips, bytes};
    }
    auto taken = TakeRun(report, Shipped());
    if (!taken) {
        static const std::set<std::string> fields = {"run",   "level",     "car",       "outcome",
                                                     "score", "backFlips", "frontFlips"};
        if (taken.error.status != 422 || !fields.count(taken.error.field) ||
            taken.error.message.empty())
            Broken("a refusal without a 422 naming a field of the report",
                   taken.error.field + ": " + taken.error.message);
        return 0;
    }
    if (!file)
        Broken("a run taken in that does not read", file.error());
    const AcceptedRun& a = *taken.value;
    if (a.folder.empty() || Shipped().FolderFor(a.run) != a.folder)
        Broken("a run taken in of files the service does not hold", a.folder);
    if (a.run.score != report.run.score || a.run.level != report.run.level ||
        RunOutcomeName(a.run.outcome) != report.run.outcome)
        Broken("a run taken in that says other than its report", "");
    if (a.hash != Sha256(a.canonical))
        Broken("a run kept under another file's hash", "");
    auto again = ParseRun(a.canonical, "canonical");
    if (!again || again.value().ghostBodies != 0 || !again.value().ghost.empty() ||
        again.value().frames.size() != a.run.frames.size() ||
        again.value().truckHash != a.run.truckHash)
        Broken("the canonical form is not the same run without its ghost",
               again ? "" : again.error());
    return 0;
}

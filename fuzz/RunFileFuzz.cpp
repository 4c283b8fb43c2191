// A recorded run file. Its checksum would refuse nearly every mutation, so the input is the file
// without its last eight bytes and the checksum is added here: the fields behind it are what is
// fuzzed. A run that parses serialises back to a file that parses to the same bytes; one that
// names the shipped level's and car's files and is short replays headless without crashing.
#include <string>

#include "FuzzInput.h"
#include "app/content/LevelScene.h"
#include "platform/assets/DataPath.h"
#include "replay/ReplayRun.h"
#include "replay/RunFile.h"

namespace {

uint64_t Fnv(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

constexpr size_t kMaxReplayedFrames = 900;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const uint64_t sum = Fnv(bytes);
    bytes.append(reinterpret_cast<const char*>(&sum), sizeof sum);
    auto run = ParseRun(bytes, "run");
    if (!run) {
        if (run.error().empty())
            fuzz::Broken("refusal without a message", "");
        return 0;
    }
    const std::string again = SerialiseRun(run.value());
    auto reparsed = ParseRun(again, "again");
    if (!reparsed)
        fuzz::Broken("a parsed run does not serialise to a readable file", reparsed.error());
    if (SerialiseRun(reparsed.value()) != again)
        fuzz::Broken("a run changes when written and read again", "");
    const RecordedRun& r = run.value();
    if (r.frames.size() > kMaxReplayedFrames || r.level < 1 || r.level > kLevelCount)
        return 0;
    DataDirectory::Set(GPR_DATA_DIR);
    const RunAssets shipped =
        HashRunAssets(LevelFolder(r.level), std::string(GPR_DATA_DIR) + "/cars", r.car);
    if (!RunAssetsMismatch(r, shipped).empty())
        return 0;
    ReplayOutcome out = ReplayRecordedRun(r, nullptr);
    if (!out.played)
        fuzz::Broken("a shipped level did not replay", std::to_string(r.level));
    return 0;
}

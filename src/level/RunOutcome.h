// How a level run stands: still going, past the finish line, or ended by a crash (or by giving
// up). Kept and compared as this type; RunOutcomeName gives the text of reports and of the
// online service's requests.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>

namespace gpr {

class GameManager;

// The values are what run files store.
enum class RunOutcome : int32_t {
    Running = 0,
    Finished = 1,
    Crashed = 2,
};

// "running", "finished" or "crashed".
const char* RunOutcomeName(RunOutcome outcome);
// The outcome a stored number stands for, or nothing for a number no outcome has.
std::optional<RunOutcome> RunOutcomeFromCode(int32_t code);
// How the run of a level's rules stands (running without them).
RunOutcome LevelOutcome(const GameManager* manager);
// For test messages.
void PrintTo(RunOutcome outcome, std::ostream* os);

}  // namespace gpr

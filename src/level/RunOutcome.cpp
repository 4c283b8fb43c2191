/*
 * Converts run outcomes to text and from stored numbers, and derives the current outcome from the
 * game manager's state.
 */
#include "level/RunOutcome.h"

#include <ostream>

#include "level/GameManager.h"

namespace gpr {

const char* RunOutcomeName(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Running:
            return "running";
        case RunOutcome::Finished:
            return "finished";
        case RunOutcome::Crashed:
            return "crashed";
    }
    return "running";
}

std::optional<RunOutcome> RunOutcomeFromCode(int32_t code) {
    // Comparing with each known value rejects the rest: 2 gives Crashed, 3 gives nothing. A new
    // outcome has to be added to this list.
    for (RunOutcome o : {RunOutcome::Running, RunOutcome::Finished, RunOutcome::Crashed}) {
        if (static_cast<int32_t>(o) == code)
            return o;
    }
    return std::nullopt;
}

void PrintTo(RunOutcome outcome, std::ostream* os) {
    *os << RunOutcomeName(outcome);
}

RunOutcome LevelOutcome(const GameManager* manager) {
    if (manager == nullptr)
        return RunOutcome::Running;
    // Tested before the crash flags, so a finished run stays Finished even if isDead is set too.
    if (manager->isFinish)
        return RunOutcome::Finished;
    if (manager->runEnded() || manager->isDead)
        return RunOutcome::Crashed;
    return RunOutcome::Running;
}

}  // namespace gpr

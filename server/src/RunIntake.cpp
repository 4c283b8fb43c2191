/*
 * Turns a posted report into an AcceptedRun, or into a 422 that names the field at fault. The run
 * file is parsed first, then its values are compared one by one with the report's, and the first
 * difference ends the call. Only a run with a data folder in the catalogue reaches the last step,
 * where it is serialised again and hashed.
 */
#include "RunIntake.h"

#include "Secrets.h"

namespace gpr::server {

Parsed<AcceptedRun> TakeRun(const RunReportRequest& report, const Catalogue& catalogue) {
    auto refuse = [](const char* field, std::string message) {
        return Parsed<AcceptedRun>::Fail(422, field, std::move(message));
    };
    const RunSubmission& claim = report.run;
    // The label given here leads the parser's message, so the cut of 5 characters below has to
    // change with it.
    auto parsed = ParseRun(claim.runFile, "run");
    if (!parsed)
        return refuse("run", parsed.error().substr(5));  // past "run: "
    AcceptedRun a;
    a.run = std::move(parsed).value();
    const RecordedRun& r = a.run;
    auto differs = [](const std::string& what, auto fileValue) {
        return "the run file records " + what + " " + fileValue;
    };
    if (r.level != claim.level)
        return refuse("level", differs("level", std::to_string(r.level)));
    if (r.car != claim.car)
        return refuse("car", differs("car", std::to_string(r.car)));
    if (RunOutcomeName(r.outcome) != claim.outcome)
        return refuse("outcome", differs("the outcome", std::string(RunOutcomeName(r.outcome))));
    if (r.score != claim.score)
        return refuse("score", differs("score", std::to_string(r.score)));
    if (r.backFlips != claim.backFlips)
        return refuse("backFlips", differs("back flips", std::to_string(r.backFlips)));
    if (r.frontFlips != claim.frontFlips)
        return refuse("frontFlips", differs("front flips", std::to_string(r.frontFlips)));
    a.folder = catalogue.FolderFor(r);
    if (a.folder.empty())
        return refuse("run", "recorded on level " + std::to_string(r.level) + " or car " +
                                 std::to_string(r.car) +
                                 " files this service does not hold (another release)");
    // The ghost is removed from a copy: a.run keeps it, while the hash depends only on the rest.
    RecordedRun stripped = a.run;
    stripped.ghostBodies = 0;
    stripped.ghost.clear();
    a.canonical = SerialiseRun(stripped);
    a.hash = Sha256(a.canonical);
    return {std::move(a), {}};
}

}  // namespace gpr::server

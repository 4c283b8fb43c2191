// gpr-games-worker: proves posted runs. Claims verification jobs from the database's queue,
// replays each run in a child process with CPU-time and memory limits, and records the
// verdict with the totals it changes. Any number of workers may run against one database.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "Catalogue.h"
#include "CommandOptions.h"
#include "Db.h"
#include "GamesStore.h"
#include "Secrets.h"
#include "ServerLog.h"
#include "Verifier.h"

namespace {

// The numbers are plain text that repeats the initial values in main and VerifyLimits; change them
// together.
constexpr const char* kUsage =
    "Usage: gpr-games-worker [options]\n"
    "  --db CONNINFO       the PostgreSQL database (default: $GPR_GAMES_DB)\n"
    "  --data DIR          a data folder of the game; repeat for older releases\n"
    "  --cpu-seconds S     CPU time one replay may use (default 60)\n"
    "  --memory-mib N      address space of one replay (default 1024; 0: no limit)\n"
    "  --lease-seconds S   how long a claimed job stays this worker's (default 300)\n"
    "  --attempts N        replays tried before a run is refused (default 3)\n"
    "  --poll-ms N         wait between looks at an empty queue (default 200)\n"
    "  --until-empty       stop once the queue holds nothing ready\n"
    "  --quiet             log warnings and errors only\n";

std::atomic<bool> gStop{false};

// Only sets a flag, as little else is allowed in a signal handler. The main loop reads it between
// jobs, so a replay under way is finished and its verdict handed to Decide before the worker
// stops.
void OnStop(int) {
    gStop = true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gpr;
    using namespace gpr::server;
    CommandOptions o(argc, argv);
    std::string db;
    std::vector<std::string> data;
    VerifyLimits limits;
    double lease = 300.0;
    // memory starts from the default in VerifyLimits and is copied back after parsing, so leaving
    // out --memory-mib keeps 1024.
    long attempts = 3, pollMs = 200, memory = limits.memoryMiB;
    bool untilEmpty = false;
    while (!o.done() && !o.failed()) {
        std::string folder;
        if (o.Flag("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (o.Text("--db", db) || o.Number("--cpu-seconds", 0.1, 3600, limits.cpuSeconds) ||
                   o.Int("--memory-mib", 0, 1 << 20, memory) ||
                   o.Number("--lease-seconds", 1, 86400, lease) ||
                   o.Int("--attempts", 1, 100, attempts) || o.Int("--poll-ms", 1, 60000, pollMs)) {
        } else if (o.Text("--data", folder)) {
            data.push_back(folder);
        } else if (o.Flag("--until-empty")) {
            untilEmpty = true;
        } else if (o.Flag("--quiet")) {
            ServerLog::SetQuiet(true);
        } else if (!o.failed()) {
            o.Unknown();
        }
    }
    if (o.failed()) {
        std::fprintf(stderr, "gpr-games-worker: %s\n\n%s", o.error().c_str(), kUsage);
        return 2;
    }
    limits.memoryMiB = memory;
    const std::string conninfo = DatabaseAddress(db);
    if (conninfo.empty()) {
        std::fprintf(stderr, "gpr-games-worker: no database: give --db or set GPR_GAMES_DB\n");
        return 2;
    }
    if (data.empty())
        data.push_back(GPR_DATA_DIR);
    auto catalogue = Catalogue::Load(data);
    if (!catalogue) {
        std::fprintf(stderr, "gpr-games-worker: %s\n", catalogue.error().c_str());
        return 1;
    }
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    // A forked replay inherits this handler, so Ctrl-C, which reaches the whole foreground group,
    // sets the flag in the child's own memory and does not end the replay midway.
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    // The last byte is kept out of the call so that a name cut to fit still ends in a zero. The
    // full name looks like "host/4711/9f03a1bc", where the random part is 4 bytes as 8 hex digits.
    char host[256] = "worker";
    gethostname(host, sizeof host - 1);
    // Unique per process: a restarted worker never mistakes its predecessor's lease for its own.
    const std::string name =
        std::string(host) + "/" + std::to_string(getpid()) + "/" + Hex(RandomBytes(4));
    std::unique_ptr<SqlConnection> conn;
    bool saidDown = false;
    long verified = 0, refused = 0;
    while (!gStop) {
        // Checked on each pass, so a connection lost during a job is replaced before the next
        // claim. The existing one is asked to reconnect first, and a new one is opened only if
        // that fails.
        if (!conn || !conn->healthy()) {
            if (conn && conn->Reconnect()) {
                saidDown = false;
            } else {
                auto opened = SqlConnection::Open(conninfo);
                if (!opened) {
                    // One warning for each outage: at a retry every 500 ms the log would otherwise
                    // gain two lines a second.
                    if (!saidDown)
                        ServerLog::Warning("database unavailable, retrying: " + opened.error());
                    saidDown = true;
                    conn.reset();
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    continue;
                }
                conn = std::move(opened).value();
                saidDown = false;
            }
        }
        // The result has two layers: the outer one fails when the claim itself failed, the inner
        // one is empty when no job is ready.
        auto claimed = ClaimJob(*conn, name, lease);
        if (!claimed) {
            ServerLog::Warning("cannot claim a job: " + claimed.error.message);
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
            continue;
        }
        if (!*claimed.value) {
            // Only an empty queue ends the run here; a failed claim is tried again even with
            // --until-empty.
            if (untilEmpty)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
            continue;
        }
        const Job& job = **claimed.value;
        Verdict verdict;
        // With the default of 3, a job whose count is 3 is still replayed and one at 4 is refused
        // without a replay. This ends the rounds of a run whose replays never lead to a recorded
        // verdict.
        if (job.attempts > attempts) {
            verdict = {false,
                       "the replay did not finish in " + std::to_string(attempts) + " attempts"};
        } else {
            // The lease should outlast the replay. The defaults allow 185 s of elapsed time
            // against a lease of 300 s, but --cpu-seconds 100 allows 305 s, so raise
            // --lease-seconds along with it.
            verdict = VerifyJob(job, catalogue.value(), limits);
        }
        // The worker's name goes along because the verdict counts only while the lease is still
        // its own. As with the claim, an outer failure is an error, while a false value inside
        // means the lease was lost.
        auto decided = Decide(*conn, job, name, verdict, catalogue.value());
        if (!decided) {
            // The job's lease runs out and it is taken again: nothing is lost.
            ServerLog::Warning("cannot record a verdict: " + decided.error.message);
            continue;
        }
        if (!*decided.value) {
            ServerLog::Warning("run " + std::to_string(job.runId) +
                               ": its lease ran out before the verdict; another worker has it");
            continue;
        }
        (verdict.verified ? verified : refused) += 1;
        // Reached only once the verdict is recorded, so the counts leave out verdicts that were
        // not stored. Refusals are logged as info, which --quiet hides together with the closing
        // totals.
        if (!verdict.verified)
            ServerLog::Info("run " + std::to_string(job.runId) + " refused: " + verdict.reason);
    }
    ServerLog::Info("worker stopped: " + std::to_string(verified) + " verified, " +
                    std::to_string(refused) + " refused");
    return 0;
}

// Every statement the service runs, as functions over one connection: accounts, posted runs
// and their verification queue, board totals and achievements. Each is parameterised; the
// boards are named by kind ("race", "stunt") and the achievements by theirs ("newbie" …).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "Db.h"
#include "RunIntake.h"

namespace gpr::server {

struct Account {
    int64_t id = 0;
    std::string name;
};

// Makes an account holding only the token's hash, with a random id and a made-up name.
SqlResult<Account> CreateAccount(SqlConnection& db, const std::string& tokenHash);
// The account whose token hashes to tokenHash (none: no such account).
SqlResult<std::optional<Account>> FindAccount(SqlConnection& db, const std::string& tokenHash);

// A posted run as its poster may see it.
struct RunState {
    std::string clientId;
    int level = 0;
    int score = 0;
    std::string state;   // "pending", "verified" or "refused"
    std::string reason;  // why it was refused
};

enum class PostOutcome {
    Added,         // new, queued for verification
    Repeated,      // this account posted it before (a retry): nothing changed
    IdTaken,       // this account used the id for another run
    OtherPlayers,  // another account posted this very run
};
struct PostedRun {
    PostOutcome outcome = PostOutcome::Added;
    RunState state;
};
// Stores the run and its verification job in one transaction.
SqlResult<PostedRun> PostRun(SqlConnection& db, int64_t account, const std::string& clientId,
                             const AcceptedRun& run);
// One of the account's runs by its client id.
SqlResult<std::optional<RunState>> FindRun(SqlConnection& db, int64_t account,
                                           const std::string& clientId);

struct BoardEntry {
    int64_t rank = 0;
    int64_t account = 0;
    std::string player;
    int64_t total = 0;
};
// The board's first entries, highest total first, ranked as they stand (equal totals share a
// rank).
SqlResult<std::vector<BoardEntry>> TopEntries(SqlConnection& db, const std::string& board,
                                              int limit);
// Up to count entries on each side of the account's place (at total), nearest first on each
// side; ranks are left 0 for the caller.
struct Neighbours {
    std::vector<BoardEntry> above;
    std::vector<BoardEntry> below;
};
SqlResult<Neighbours> NeighbourEntries(SqlConnection& db, const std::string& board, int64_t account,
                                       int64_t total, int count);

// The account's own standing on a board: its verified total (none before its first verified
// run), runs waiting for verification, and the reason of its latest refusal when that came
// after its latest verified run.
struct OwnStanding {
    std::optional<int64_t> total;
    int64_t pending = 0;
    std::string refusedId;
    std::string refusedReason;
};
SqlResult<OwnStanding> OwnEntry(SqlConnection& db, const std::string& board, int64_t account);

struct AchievementState {
    std::string kind;
    double progress = 0.0;
    bool unlocked = false;
};
// Keeps the higher progress; complete progress unlocks the achievement once the verified race
// total is above its threshold (a worker unlocks it later otherwise).
SqlResult<AchievementState> ReportProgress(SqlConnection& db, int64_t account,
                                           const AchievementInfo& achievement, double progress);
SqlResult<std::vector<AchievementState>> AccountAchievements(SqlConnection& db, int64_t account);

// Verification jobs -----------------------------------------------------------------------

struct Job {
    int64_t runId = 0;
    int attempts = 0;  // counting this one
    int64_t account = 0;
    int level = 0;
    int car = 0;
    std::string outcome;
    int score = 0;
    int backFlips = 0;
    int frontFlips = 0;
    std::string runFile;
};
// Claims the oldest ready job for leaseSeconds (FOR UPDATE SKIP LOCKED: workers never wait
// on each other); none when the queue holds nothing ready.
SqlResult<std::optional<Job>> ClaimJob(SqlConnection& db, const std::string& worker,
                                       double leaseSeconds);
struct Verdict {
    bool verified = false;
    std::string reason;  // for a refusal
};
// Records the verdict, and for a verified run its level best, the race and stunt totals and
// the achievements it unlocks, in one transaction. False (nothing changed) when the job is no
// longer this worker's: its lease ran out and another worker has it.
SqlResult<bool> Decide(SqlConnection& db, const Job& job, const std::string& worker,
                       const Verdict& verdict, const Catalogue& catalogue);
// Jobs still in the queue.
SqlResult<int64_t> QueuedJobs(SqlConnection& db);

// Rank cache feeds ------------------------------------------------------------------------

using TotalRow = std::pair<int64_t, int64_t>;  // account, total
// Up to limit rows of the board after account id `after`, by account id.
SqlResult<std::vector<TotalRow>> BoardPage(SqlConnection& db, const std::string& board,
                                           int64_t after, int limit);
// Up to limit rows changed after (fromTime, fromAccount), in (updated_at, account) order;
// fromTime is a timestamp as the database writes it. lastTime and lastAccount say where the
// page ended, for the next.
struct ChangePage {
    std::vector<TotalRow> rows;
    std::string lastTime;
    int64_t lastAccount = 0;
};
SqlResult<ChangePage> BoardChanges(SqlConnection& db, const std::string& board,
                                   const std::string& fromTime, int64_t fromAccount, int limit);
// The database's clock, as text it reads back.
SqlResult<std::string> DatabaseNow(SqlConnection& db, double minusSeconds = 0.0);

}  // namespace gpr::server

/*
 * Turns posted runs into verified scores, with all state kept in database tables and none held
 * here between calls. PostRun stores a run as pending together with its job, ClaimJob leases that
 * job to a worker, and Decide deletes the job, settles the run and updates the level best, board
 * totals and achievements in one transaction. The board and achievement readers rely on those
 * stored totals and do not add up runs themselves. A statement's failure comes back as its
 * SqlError, while finding nothing is a successful result.
 */
#include "GamesStore.h"

#include "Secrets.h"

namespace gpr::server {

namespace {

// Carries an error from a statement over to a result of another type. The value stays empty, so
// ok() is false for the caller.
template <typename T>
SqlResult<T> Failed(const SqlError& e) {
    return {std::nullopt, e};
}

// A name for a new account: no one types it, so it only has to tell players apart.
std::string MadeUpName() {
    // Exactly 32 symbols, without I, O, 0 and 1, which are easily confused. As 256 is a multiple
    // of 32, the remainder below favours no symbol; a changed length must also change the 32 in
    // the loop.
    static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string bytes = RandomBytes(6);
    std::string name = "Driver-";
    // Each byte picks one symbol: 200 % 32 is 8, giving J. The cast matters where char is signed,
    // since a negative remainder would index before the array.
    for (char c : bytes)
        name += letters[static_cast<uint8_t>(c) % 32];
    return name;
}

// Reads five adjacent columns starting at first: client id, level, score, state, reason. The
// queries that use it must keep this order; PostRun passes 3 because three comparison columns come
// before them.
RunState StateOf(const SqlRows& rows, int row, int first) {
    RunState s;
    s.clientId = rows.Text(row, first);
    s.level = static_cast<int>(rows.Int(row, first + 1));
    s.score = static_cast<int>(rows.Int(row, first + 2));
    s.state = rows.Text(row, first + 3);
    s.reason = rows.Text(row, first + 4);
    return s;
}

// Expects the columns account, total, name, which differs from the field order of BoardEntry,
// hence the indexes 0, 2, 1. Rank is left 0; TopEntries fills it in afterwards.
std::vector<BoardEntry> Entries(const SqlRows& rows) {
    std::vector<BoardEntry> out;
    for (int i = 0; i < rows.rows(); ++i)
        out.push_back({0, rows.Int(i, 0), rows.Text(i, 2), rows.Int(i, 1)});
    return out;
}

}  // namespace

// A conflict inserts no row and raises no error, so an affected count of 0 leads to another try
// with a fresh id and name. After four such tries it gives up with an error that has no SQLSTATE
// and is not marked as a lost connection.
SqlResult<Account> CreateAccount(SqlConnection& db, const std::string& tokenHash) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        Account a{RandomId(), MadeUpName()};
        auto r = db.Exec(
            "INSERT INTO accounts (id, token_hash, name) VALUES ($1, $2, $3) "
            "ON CONFLICT DO NOTHING",
            {SqlParam::Int(a.id), SqlParam::Bytes(tokenHash), SqlParam::Text(a.name)});
        if (!r)
            return Failed<Account>(r.error);
        if (r.value->affected() == 1)
            return {a, {}};
    }
    return Failed<Account>({"no free account id", "", false});
}

SqlResult<std::optional<Account>> FindAccount(SqlConnection& db, const std::string& tokenHash) {
    auto r = db.Exec("SELECT id, name FROM accounts WHERE token_hash = $1",
                     {SqlParam::Bytes(tokenHash)});
    if (!r)
        return Failed<std::optional<Account>>(r.error);
    // The outer optional holds a value, an empty inner one, so ok() is true and the caller can
    // tell an unknown token from a failed query. Returning nullopt here would read as a failure.
    if (r.value->rows() == 0)
        return {std::optional<Account>(), {}};
    return {Account{r.value->Int(0, 0), r.value->Text(0, 1)}, {}};
}

// Tries the insert first and looks for the cause only when a conflict stopped it, so a new run
// normally costs one statement. The look-up then sorts a retry from a reused id or a run someone
// else posted, without changing the stored row.
SqlResult<PostedRun> PostRun(SqlConnection& db, int64_t account, const std::string& clientId,
                             const AcceptedRun& run) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int64_t id = RandomId();
        // The run and its job in one statement (one round trip, one commit): both or neither.
        auto added = db.Exec(
            "WITH added AS ("
            "  INSERT INTO runs (id, account_id, client_id, run_hash, level, car, outcome, score, "
            "    back_flips, front_flips, run_file, state) "
            "  VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, 'pending') "
            "  ON CONFLICT DO NOTHING RETURNING id) "
            "INSERT INTO verify_jobs (run_id) SELECT id FROM added",
            {SqlParam::Int(id), SqlParam::Int(account), SqlParam::Text(clientId),
             SqlParam::Bytes(run.hash), SqlParam::Int(run.run.level), SqlParam::Int(run.run.car),
             SqlParam::Text(RunOutcomeName(run.run.outcome)), SqlParam::Int(run.run.score),
             SqlParam::Int(run.run.backFlips), SqlParam::Int(run.run.frontFlips),
             SqlParam::Bytes(run.canonical)});
        if (!added)
            return Failed<PostedRun>(added.error);
        // The count belongs to the outer insert into verify_jobs. When the run conflicts, the
        // added set is empty and no job is inserted, so 1 means that both rows exist.
        if (added.value->affected() == 1) {
            return {PostedRun{PostOutcome::Added,
                              {clientId, run.run.level, run.run.score, "pending", ""}},
                    {}};
        }
        // Which constraint held it back: this account's id, the run itself, or (rarely) the
        // random row id.
        auto found = db.Exec(
            "SELECT account_id = $1 AND client_id = $2, run_hash = $3, account_id = $1, "
            "client_id, level, score, state, coalesce(reason, '') FROM runs "
            "WHERE (account_id = $1 AND client_id = $2) OR run_hash = $3 "
            "ORDER BY 1 DESC LIMIT 1",
            {SqlParam::Int(account), SqlParam::Text(clientId), SqlParam::Bytes(run.hash)});
        if (!found)
            return Failed<PostedRun>(found.error);
        const SqlRows& f = *found.value;
        if (f.rows() == 0)
            continue;  // the random id was taken
        PostedRun posted;
        // Two rows can match, one by client id and another by hash. True sorts above false in
        // descending order, so the client id match is the row read. If id "a" already holds run X
        // and the account posts run Y under "a", the answer is IdTaken, even where Y is stored
        // elsewhere.
        const bool sameId = f.Bool(0, 0);
        const bool sameRun = f.Bool(0, 1);
        const bool mine = f.Bool(0, 2);
        posted.state = StateOf(f, 0, 3);
        // Same id and same hash is a plain retry. Same id with another hash is IdTaken. If only
        // the hash matched, the run is Repeated when this account owns it, and the state then
        // carries the client id it was first stored under, which may differ from the one just
        // sent.
        if (sameId)
            posted.outcome = sameRun ? PostOutcome::Repeated : PostOutcome::IdTaken;
        else
            posted.outcome = mine ? PostOutcome::Repeated : PostOutcome::OtherPlayers;
        return {posted, {}};
    }
    return Failed<PostedRun>({"no free run id", "", false});
}

// Client ids are looked up within the account, so the same id used by another account is not
// found. A missing run is a successful result holding an empty inner optional.
SqlResult<std::optional<RunState>> FindRun(SqlConnection& db, int64_t account,
                                           const std::string& clientId) {
    auto r = db.Exec(
        "SELECT client_id, level, score, state, coalesce(reason, '') FROM runs "
        "WHERE account_id = $1 AND client_id = $2",
        {SqlParam::Int(account), SqlParam::Text(clientId)});
    if (!r)
        return Failed<std::optional<RunState>>(r.error);
    if (r.value->rows() == 0)
        return {std::optional<RunState>(), {}};
    return {StateOf(*r.value, 0, 0), {}};
}

SqlResult<std::vector<BoardEntry>> TopEntries(SqlConnection& db, const std::string& board,
                                              int limit) {
    auto r = db.Exec(
        "SELECT b.account_id, b.total, a.name FROM board_totals b "
        "JOIN accounts a ON a.id = b.account_id WHERE b.board = $1 "
        "ORDER BY b.total DESC, b.account_id DESC LIMIT $2",
        {SqlParam::Text(board), SqlParam::Int(limit)});
    if (!r)
        return Failed<std::vector<BoardEntry>>(r.error);
    std::vector<BoardEntry> out = Entries(*r.value);
    // Equal totals take the rank of the entry before them, and the next lower total takes its
    // position: 50, 40, 40, 30 gives ranks 1, 2, 2, 4. This needs the rows sorted by total and
    // starting at the top of the board.
    for (size_t i = 0; i < out.size(); ++i) {
        const bool tie = i > 0 && out[i].total == out[i - 1].total;
        out[i].rank = tie ? out[i - 1].rank : static_cast<int64_t>(i) + 1;
    }
    return {out, {}};
}

// The strict comparisons leave out the player's own row, and the account id breaks ties. For total
// 40 and account 7, an entry (40, 9) is above and (40, 5) below. The first query sorts ascending
// so that LIMIT keeps the entries closest to the player and not the top of the board.
SqlResult<Neighbours> NeighbourEntries(SqlConnection& db, const std::string& board, int64_t account,
                                       int64_t total, int count) {
    // The board's order is (total, account) descending; the row comparisons walk the rank
    // index from the player's place outwards.
    auto above = db.Exec(
        "SELECT b.account_id, b.total, a.name FROM board_totals b "
        "JOIN accounts a ON a.id = b.account_id "
        "WHERE b.board = $1 AND (b.total, b.account_id) > ($2, $3) "
        "ORDER BY b.total, b.account_id LIMIT $4",
        {SqlParam::Text(board), SqlParam::Int(total), SqlParam::Int(account),
         SqlParam::Int(count)});
    if (!above)
        return Failed<Neighbours>(above.error);
    auto below = db.Exec(
        "SELECT b.account_id, b.total, a.name FROM board_totals b "
        "JOIN accounts a ON a.id = b.account_id "
        "WHERE b.board = $1 AND (b.total, b.account_id) < ($2, $3) "
        "ORDER BY b.total DESC, b.account_id DESC LIMIT $4",
        {SqlParam::Text(board), SqlParam::Int(total), SqlParam::Int(account),
         SqlParam::Int(count)});
    if (!below)
        return Failed<Neighbours>(below.error);
    return {Neighbours{Entries(*above.value), Entries(*below.value)}, {}};
}

// Starting from a one-row select with a LEFT JOIN yields exactly one row even for an account with
// no runs, so row 0 can be read without checking the count. The refusal joins only if it was
// decided after the latest verified run: refused at 11:00 and verified at 10:00 shows it, the
// reverse hides it. With nothing verified, -infinity lets any dated refusal through.
SqlResult<OwnStanding> OwnEntry(SqlConnection& db, const std::string& board, int64_t account) {
    auto r = db.Exec(
        "SELECT (SELECT total FROM board_totals WHERE board = $1 AND account_id = $2), "
        "  (SELECT count(*) FROM runs WHERE account_id = $2 AND state = 'pending'), "
        "  f.client_id, f.reason "
        "FROM (SELECT 1) AS one LEFT JOIN ("
        "  SELECT client_id, coalesce(reason, '') AS reason, decided_at FROM runs "
        "  WHERE account_id = $2 AND state = 'refused' ORDER BY decided_at DESC LIMIT 1) f "
        "ON f.decided_at > coalesce((SELECT max(decided_at) FROM runs "
        "  WHERE account_id = $2 AND state = 'verified'), '-infinity'::timestamptz)",
        {SqlParam::Text(board), SqlParam::Int(account)});
    if (!r)
        return Failed<OwnStanding>(r.error);
    const SqlRows& rows = *r.value;
    OwnStanding s;
    // Int gives 0 for NULL, so without this test an account with no total would look like one
    // whose total is 0.
    if (!rows.IsNull(0, 0))
        s.total = rows.Int(0, 0);
    s.pending = rows.Int(0, 1);
    s.refusedId = rows.Text(0, 2);
    s.refusedReason = rows.Text(0, 3);
    return {s, {}};
}

// Writes or merges in one statement. The unlock time is set only if this report is at least 100
// and the race total is strictly above the threshold, a missing total counting as 0. On an
// existing row the higher progress and the earlier unlock time survive, so a report of 40 after 70
// returns 70. Complete progress with too low a total stays locked until Decide raises the total.
SqlResult<AchievementState> ReportProgress(SqlConnection& db, int64_t account,
                                           const AchievementInfo& achievement, double progress) {
    auto r = db.Exec(
        "INSERT INTO achievements (account_id, achievement, progress, unlocked_at) "
        "SELECT $1, $2, $3::float8, CASE WHEN $3::float8 >= 100 AND coalesce(("
        "  SELECT total FROM board_totals WHERE board = 'race' AND account_id = $1), 0) > $4 "
        "  THEN now() END "
        "ON CONFLICT (account_id, achievement) DO UPDATE SET "
        "  progress = greatest(achievements.progress, excluded.progress), "
        "  unlocked_at = coalesce(achievements.unlocked_at, excluded.unlocked_at) "
        "RETURNING progress, unlocked_at IS NOT NULL",
        {SqlParam::Int(account), SqlParam::Text(achievement.kind), SqlParam::Real(progress),
         SqlParam::Int(achievement.raceThreshold)});
    if (!r)
        return Failed<AchievementState>(r.error);
    return {AchievementState{achievement.kind, r.value->Real(0, 0), r.value->Bool(0, 1)}, {}};
}

// The rows come in no set order, and an account with none gives an empty vector, not a failure.
SqlResult<std::vector<AchievementState>> AccountAchievements(SqlConnection& db, int64_t account) {
    auto r = db.Exec(
        "SELECT achievement, progress, unlocked_at IS NOT NULL FROM achievements "
        "WHERE account_id = $1",
        {SqlParam::Int(account)});
    if (!r)
        return Failed<std::vector<AchievementState>>(r.error);
    std::vector<AchievementState> out;
    for (int i = 0; i < r.value->rows(); ++i)
        out.push_back({r.value->Text(i, 0), r.value->Real(i, 1), r.value->Bool(i, 2)});
    return {out, {}};
}

// Choosing, leasing and reading the job happen in one statement. ready_at doubles as the lease's
// end: a 60 second claim moves it a minute ahead, and if Decide has not deleted the row by then,
// the job can be claimed again. That is how a crashed worker's job returns to the queue, with
// attempts one higher.
SqlResult<std::optional<Job>> ClaimJob(SqlConnection& db, const std::string& worker,
                                       double leaseSeconds) {
    auto r = db.Exec(
        "WITH next AS ("
        "  SELECT run_id FROM verify_jobs WHERE ready_at <= now() "
        "  ORDER BY ready_at LIMIT 1 FOR UPDATE SKIP LOCKED), "
        "claimed AS ("
        "  UPDATE verify_jobs j SET ready_at = now() + $1::float8 * interval '1 second', "
        "    attempts = j.attempts + 1, worker = $2 "
        "  FROM next WHERE j.run_id = next.run_id RETURNING j.run_id, j.attempts) "
        "SELECT c.run_id, c.attempts, r.account_id, r.level, r.car, r.outcome, r.score, "
        "  r.back_flips, r.front_flips, r.run_file "
        "FROM claimed c JOIN runs r ON r.id = c.run_id",
        {SqlParam::Real(leaseSeconds), SqlParam::Text(worker)});
    if (!r)
        return Failed<std::optional<Job>>(r.error);
    const SqlRows& rows = *r.value;
    if (rows.rows() == 0)
        return {std::optional<Job>(), {}};
    Job j;
    j.runId = rows.Int(0, 0);
    // Decide compares this number with the job row, so it must be passed on unchanged; it
    // identifies this claim among several of the same job.
    j.attempts = static_cast<int>(rows.Int(0, 1));
    j.account = rows.Int(0, 2);
    j.level = static_cast<int>(rows.Int(0, 3));
    j.car = static_cast<int>(rows.Int(0, 4));
    j.outcome = rows.Text(0, 5);
    j.score = static_cast<int>(rows.Int(0, 6));
    j.backFlips = static_cast<int>(rows.Int(0, 7));
    j.frontFlips = static_cast<int>(rows.Int(0, 8));
    j.runFile = rows.Bytes(0, 9);
    return {j, {}};
}

// The job row is deleted first, as proof that the claim still holds, and the rest follows under a
// lock on the account. Transaction may run the body again after a deadlock or serialization
// failure, so the body should have no effects outside the database beyond setting ours and
// failure.
SqlResult<bool> Decide(SqlConnection& db, const Job& job, const std::string& worker,
                       const Verdict& verdict, const Catalogue& catalogue) {
    bool ours = false;
    auto done = db.Transaction([&](SqlError& failure) {
        // Filling failure is what tells Transaction that an error occurred, and its SQLSTATE
        // decides on a retry. Returning false with failure empty counts as a deliberate rollback.
        auto fail = [&](const SqlError& e) {
            failure = e;
            return false;
        };
        // The lease is still this worker's only while the job row says so.
        auto taken = db.Exec(
            "DELETE FROM verify_jobs WHERE run_id = $1 AND worker = $2 AND attempts = $3",
            {SqlParam::Int(job.runId), SqlParam::Text(worker), SqlParam::Int(job.attempts)});
        if (!taken)
            return fail(taken.error);
        // Matching attempts as well as worker rejects an old claim even if the same worker has
        // since claimed the job again. A lease that ran out but was not claimed by anyone still
        // matches, so late work is kept.
        if (taken.value->affected() != 1)
            return false;
        // One decision at a time per account: its totals are sums over its rows.
        auto locked = db.Exec("SELECT id FROM accounts WHERE id = $1 FOR UPDATE",
                              {SqlParam::Int(job.account)});
        if (!locked)
            return fail(locked.error);
        auto decided = db.Exec(
            "UPDATE runs SET state = $2, reason = $3, decided_at = now() "
            "WHERE id = $1 AND state = 'pending'",
            {SqlParam::Int(job.runId), SqlParam::Text(verdict.verified ? "verified" : "refused"),
             verdict.verified ? SqlParam::Null() : SqlParam::Text(verdict.reason)});
        if (!decided)
            return fail(decided.error);
        ours = true;
        // Returning true still commits the removal of the job, while skipping the totals so that
        // the run's flips are not added twice.
        if (decided.value->affected() != 1)
            return true;  // decided before (cannot happen while the job row existed)
        bool keepFile = false;
        if (verdict.verified) {
            auto best = db.Exec(
                "INSERT INTO level_bests (account_id, level, score, run_id) "
                "VALUES ($1, $2, $3, $4) ON CONFLICT (account_id, level) DO UPDATE SET "
                "score = excluded.score, run_id = excluded.run_id "
                "WHERE level_bests.score < excluded.score",
                {SqlParam::Int(job.account), SqlParam::Int(job.level), SqlParam::Int(job.score),
                 SqlParam::Int(job.runId)});
            if (!best)
                return fail(best.error);
            // One row is affected when the level had no best or a lower one. An equal score fails
            // the strict comparison, so the earlier run stays the best and this one's file is
            // emptied below.
            keepFile = best.value->affected() == 1;
            auto race = db.Exec(
                "INSERT INTO board_totals (board, account_id, total, updated_at) "
                "SELECT 'race', $1, sum(score), now() FROM level_bests WHERE account_id = $1 "
                "ON CONFLICT (board, account_id) DO UPDATE SET total = excluded.total, "
                "updated_at = excluded.updated_at RETURNING total",
                {SqlParam::Int(job.account)});
            if (!race)
                return fail(race.error);
            // The race total is summed anew from level_bests, after the best above was written:
            // bests of 100 and 80 with the 80 raised to 95 give 195. The stunt total below is
            // instead added to, by each verified run, whether or not it is a best.
            const int64_t raceTotal = race.value->Int(0, 0);
            auto stunt = db.Exec(
                "INSERT INTO board_totals (board, account_id, total, updated_at) "
                "VALUES ('stunt', $1, $2, now()) ON CONFLICT (board, account_id) DO UPDATE SET "
                "total = board_totals.total + excluded.total, updated_at = excluded.updated_at",
                {SqlParam::Int(job.account),
                 SqlParam::Int(static_cast<int64_t>(job.backFlips) + job.frontFlips)});
            if (!stunt)
                return fail(stunt.error);
            // Achievements reported complete that waited for this total.
            std::string passed = "{";
            // Builds a PostgreSQL array literal: "{newbie}" for one kind, "{}" for none, which
            // matches no row. A size above 1 means a kind already follows the brace, so a comma is
            // due. Kinds go in unquoted and must hold no commas, braces or quotes. The strict
            // comparison matches the one in ReportProgress.
            for (const AchievementInfo& a : catalogue.achievements()) {
                if (raceTotal > a.raceThreshold)
                    passed += (passed.size() > 1 ? "," : "") + a.kind;
            }
            passed += "}";
            auto unlocked = db.Exec(
                "UPDATE achievements SET unlocked_at = now() WHERE account_id = $1 "
                "AND unlocked_at IS NULL AND progress >= 100 AND achievement = ANY($2::text[])",
                {SqlParam::Int(job.account), SqlParam::Text(passed)});
            if (!unlocked)
                return fail(unlocked.error);
        }
        // Only the run that holds a level's best is worth its bytes; the others keep their
        // hash, which is what stops them being posted again.
        if (!keepFile) {
            auto freed = db.Exec("UPDATE runs SET run_file = ''::bytea WHERE id = $1",
                                 {SqlParam::Int(job.runId)});
            if (!freed)
                return fail(freed.error);
        }
        return true;
    });
    if (!done)
        return Failed<bool>(done.error);
    // Both parts are needed: ours may still be true from an attempt that was rolled back and
    // retried, while the transaction's value speaks for the last attempt.
    return {*done.value && ours, {}};
}

// Counts leased jobs as well as ready ones, since a job's row stays until Decide commits its
// deletion.
SqlResult<int64_t> QueuedJobs(SqlConnection& db) {
    auto r = db.Exec("SELECT count(*) FROM verify_jobs");
    if (!r)
        return Failed<int64_t>(r.error);
    return {r.value->Int(0, 0), {}};
}

// Pages by key, not by offset: pass the last account id of one page as after for the next. Rows
// added or removed in between then do not shift the remaining pages.
SqlResult<std::vector<TotalRow>> BoardPage(SqlConnection& db, const std::string& board,
                                           int64_t after, int limit) {
    auto r = db.Exec(
        "SELECT account_id, total FROM board_totals WHERE board = $1 AND account_id > $2 "
        "ORDER BY account_id LIMIT $3",
        {SqlParam::Text(board), SqlParam::Int(after), SqlParam::Int(limit)});
    if (!r)
        return Failed<std::vector<TotalRow>>(r.error);
    std::vector<TotalRow> out;
    out.reserve(static_cast<size_t>(r.value->rows()));
    for (int i = 0; i < r.value->rows(); ++i)
        out.emplace_back(r.value->Int(i, 0), r.value->Int(i, 1));
    return {out, {}};
}

// The position is a pair because several accounts can share one updated_at. With a limit of 2 and
// accounts 3, 8 and 9 all at the same time, the first page ends at 8 and the next begins at 9;
// time alone would skip 9 or repeat the others.
SqlResult<ChangePage> BoardChanges(SqlConnection& db, const std::string& board,
                                   const std::string& fromTime, int64_t fromAccount, int limit) {
    auto r = db.Exec(
        "SELECT account_id, total, updated_at FROM board_totals "
        "WHERE board = $1 AND (updated_at, account_id) > ($2::timestamptz, $3) "
        "ORDER BY updated_at, account_id LIMIT $4",
        {SqlParam::Text(board), SqlParam::Text(fromTime), SqlParam::Int(fromAccount),
         SqlParam::Int(limit)});
    if (!r)
        return Failed<ChangePage>(r.error);
    ChangePage page;
    const SqlRows& rows = *r.value;
    for (int i = 0; i < rows.rows(); ++i)
        page.rows.emplace_back(rows.Int(i, 0), rows.Int(i, 1));
    // An empty page leaves lastTime empty and lastAccount 0, which is no position to continue
    // from, so the caller has to keep its previous one.
    if (rows.rows() > 0) {
        page.lastTime = rows.Text(rows.rows() - 1, 2);
        page.lastAccount = rows.Int(rows.rows() - 1, 0);
    }
    return {page, {}};
}

// Gives a starting fromTime for BoardChanges on the same clock that stamps updated_at, so a
// difference in this machine's clock has no effect. A positive minusSeconds moves the start into
// the past.
SqlResult<std::string> DatabaseNow(SqlConnection& db, double minusSeconds) {
    auto r =
        db.Exec("SELECT now() - $1::float8 * interval '1 second'", {SqlParam::Real(minusSeconds)});
    if (!r)
        return Failed<std::string>(r.error);
    return {r.value->Text(0, 0), {}};
}

}  // namespace gpr::server

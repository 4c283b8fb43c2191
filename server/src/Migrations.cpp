#include "Migrations.h"

namespace gpr::server {

namespace {

// Written in the SQL that PostgreSQL-compatible distributed databases also run: no advisory
// locks, no server-side functions, no sequences (ids are made by the servers).
const char* const kVersion1[] = {
    "CREATE TABLE accounts ("
    "  id BIGINT PRIMARY KEY,"
    "  token_hash BYTEA NOT NULL UNIQUE,"
    "  name TEXT NOT NULL,"
    "  created_at TIMESTAMPTZ NOT NULL DEFAULT now())",
    // One row per posted run; the file is what the workers replay. A run counts once, for one
    // account (run_hash), and a client's retry finds its first post (account_id, client_id).
    "CREATE TABLE runs ("
    "  id BIGINT PRIMARY KEY,"
    "  account_id BIGINT NOT NULL REFERENCES accounts (id),"
    "  client_id TEXT NOT NULL,"
    "  run_hash BYTEA NOT NULL UNIQUE,"
    "  level INT NOT NULL,"
    "  car INT NOT NULL,"
    "  outcome TEXT NOT NULL,"
    "  score INT NOT NULL,"
    "  back_flips INT NOT NULL,"
    "  front_flips INT NOT NULL,"
    "  run_file BYTEA NOT NULL,"
    "  state TEXT NOT NULL CHECK (state IN ('pending', 'verified', 'refused')),"
    "  reason TEXT,"
    "  created_at TIMESTAMPTZ NOT NULL DEFAULT now(),"
    "  decided_at TIMESTAMPTZ,"
    "  UNIQUE (account_id, client_id))",
    "CREATE INDEX runs_by_state ON runs (account_id, state, decided_at)",
    // The verification queue: a job is claimed by pushing ready_at past a lease; a worker
    // that dies lets the lease run out and another takes the job.
    "CREATE TABLE verify_jobs ("
    "  run_id BIGINT PRIMARY KEY REFERENCES runs (id),"
    "  ready_at TIMESTAMPTZ NOT NULL DEFAULT now(),"
    "  attempts INT NOT NULL DEFAULT 0,"
    "  worker TEXT)",
    "CREATE INDEX verify_jobs_ready ON verify_jobs (ready_at)",
    "CREATE TABLE level_bests ("
    "  account_id BIGINT NOT NULL REFERENCES accounts (id),"
    "  level INT NOT NULL,"
    "  score INT NOT NULL,"
    "  run_id BIGINT NOT NULL REFERENCES runs (id),"
    "  PRIMARY KEY (account_id, level))",
    // Verified totals; board is 'race' or 'stunt'. The rank index serves the top and the
    // neighbours of a player; the change index feeds the servers' rank caches.
    "CREATE TABLE board_totals ("
    "  board TEXT NOT NULL,"
    "  account_id BIGINT NOT NULL REFERENCES accounts (id),"
    "  total BIGINT NOT NULL,"
    "  updated_at TIMESTAMPTZ NOT NULL DEFAULT now(),"
    "  PRIMARY KEY (board, account_id))",
    "CREATE INDEX board_totals_rank ON board_totals (board, total DESC, account_id DESC)",
    "CREATE INDEX board_totals_changes ON board_totals (board, updated_at, account_id)",
    "CREATE TABLE achievements ("
    "  account_id BIGINT NOT NULL REFERENCES accounts (id),"
    "  achievement TEXT NOT NULL,"
    "  progress DOUBLE PRECISION NOT NULL,"
    "  unlocked_at TIMESTAMPTZ,"
    "  PRIMARY KEY (account_id, achievement))",
};

template <size_t N>
std::vector<std::string> List(const char* const (&statements)[N]) {
    return std::vector<std::string>(statements, statements + N);
}

Result<int> Fail(const std::string& what, const SqlError& e) {
    return Result<int>::Fail(what + ": " + e.message);
}

}  // namespace

const std::vector<Migration>& Migrations() {
    static const std::vector<Migration> all = {{1, List(kVersion1)}};
    return all;
}

int LatestSchemaVersion() {
    return Migrations().back().version;
}

Result<int> SchemaVersion(SqlConnection& db) {
    auto rows =
        db.Exec("SELECT coalesce(max(version), 0) FROM schema_migrations WHERE version > 0");
    if (!rows) {
        if (rows.error.state == "42P01")  // no such table: nothing applied yet
            return 0;
        return Fail("cannot read the schema version", rows.error);
    }
    return static_cast<int>(rows.value->Int(0, 0));
}

Result<int> ApplyMigrations(SqlConnection& db) {
    // Two servers starting together may both try to make the table; the loser sees a
    // duplicate and tries once more.
    const char* makeTable =
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        "  version INT PRIMARY KEY,"
        "  applied_at TIMESTAMPTZ NOT NULL DEFAULT now())";
    auto made = db.Exec(makeTable);
    if (!made)
        made = db.Exec(makeTable);
    if (!made)
        return Fail("cannot make the migrations table", made.error);
    auto lockRow =
        db.Exec("INSERT INTO schema_migrations (version) VALUES (0) ON CONFLICT DO NOTHING");
    if (!lockRow)
        return Fail("cannot make the migrations lock", lockRow.error);

    int version = 0;
    std::string problem;
    auto done = db.Transaction([&](SqlError& failure) {
        // Row 0 is the lock: migrators queue on it, so each migration is applied once.
        auto locked = db.Exec("SELECT version FROM schema_migrations WHERE version = 0 FOR UPDATE");
        if (!locked) {
            failure = locked.error;
            return false;
        }
        auto current =
            db.Exec("SELECT coalesce(max(version), 0) FROM schema_migrations WHERE version > 0");
        if (!current) {
            failure = current.error;
            return false;
        }
        version = static_cast<int>(current.value->Int(0, 0));
        if (version > LatestSchemaVersion()) {
            problem = "the database's schema is version " + std::to_string(version) +
                      ", newer than this program's " + std::to_string(LatestSchemaVersion());
            return false;
        }
        for (const Migration& m : Migrations()) {
            if (m.version <= version)
                continue;
            for (const std::string& sql : m.statements) {
                auto r = db.Exec(sql);
                if (!r) {
                    failure = r.error;
                    failure.message =
                        "migration " + std::to_string(m.version) + ": " + failure.message;
                    return false;
                }
            }
            auto noted = db.Exec("INSERT INTO schema_migrations (version) VALUES ($1)",
                                 {SqlParam::Int(m.version)});
            if (!noted) {
                failure = noted.error;
                return false;
            }
            version = m.version;
        }
        return true;
    });
    if (!problem.empty())
        return Result<int>::Fail(problem);
    if (!done)
        return Fail("cannot apply the schema", done.error);
    return version;
}

}  // namespace gpr::server

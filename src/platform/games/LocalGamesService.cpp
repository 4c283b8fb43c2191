#include "platform/games/LocalGamesService.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/base/Log.h"
#include "platform/base/Result.h"
#include "platform/games/LocalGamesScreens.h"
#include "platform/prefs/StoreFiles.h"
#include "platform/scene/Engine.h"

namespace gpr {

namespace {

namespace fs = std::filesystem;

// Marks the file as this service's ("GPRG"), so another program's database is not taken for
// one; the version says which tables it holds.
constexpr int kApplicationId = 0x47505247;
// Version 2 added the online client's queue and device accounts.
constexpr int kSchemaVersion = 2;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profile ("
    "  id INTEGER PRIMARY KEY CHECK (id = 1),"
    "  name TEXT NOT NULL,"
    "  created INTEGER NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS best_scores ("
    "  board TEXT PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS recent_scores ("
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  board TEXT NOT NULL,"
    "  score INTEGER NOT NULL) STRICT;"
    "CREATE INDEX IF NOT EXISTS recent_by_board ON recent_scores(board, seq);"
    "CREATE TABLE IF NOT EXISTS achievements ("
    "  id TEXT PRIMARY KEY NOT NULL,"
    "  progress REAL NOT NULL,"
    "  unlocked INTEGER NOT NULL) STRICT, WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS queued_posts ("
    "  seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  id TEXT NOT NULL UNIQUE,"
    "  kind TEXT NOT NULL,"
    "  target TEXT NOT NULL,"
    "  body TEXT NOT NULL) STRICT;"
    "CREATE TABLE IF NOT EXISTS device_accounts ("
    "  service TEXT PRIMARY KEY NOT NULL,"
    "  token TEXT NOT NULL,"
    "  player TEXT NOT NULL) STRICT, WITHOUT ROWID;";

// One prepared statement, finalized with its owner.
class Statement {
  public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Finalize(); }

    // SQLite ignores a null statement, so this can run on one that was not prepared. Clearing the
    // pointer keeps the destructor from finalizing again after Close.
    void Finalize() {
        sqlite3_finalize(st_);
        st_ = nullptr;
    }

    bool Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st_, nullptr) ==
               SQLITE_OK;
    }
    // Fresh bindings for one use.
    sqlite3_stmt* Use() {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        return st_;
    }
    void BindText(int i, std::string_view s) {
        // An empty view may have no data at all, which SQLite would take for NULL.
        sqlite3_bind_text(st_, i, s.empty() ? "" : s.data(), static_cast<int>(s.size()),
                          SQLITE_TRANSIENT);
    }
    // Runs a statement that returns no rows.
    bool Run() {
        int rc = sqlite3_step(st_);
        sqlite3_reset(st_);
        return rc == SQLITE_DONE;
    }
    sqlite3_stmt* get() const { return st_; }

  private:
    sqlite3_stmt* st_ = nullptr;
};

class SqliteLocalGamesService final : public LocalGamesService {
  public:
    // Takes over the catalogue entry by entry, dropping empty ids. The search looks through the
    // entries already taken, so of two with the same id the first one stays.
    SqliteLocalGamesService(std::string path, LocalGamesCatalogue catalogue)
        : path_(std::move(path)) {
        for (auto& b : catalogue.boards) {
            if (!b.id.empty() && !FindBoard(b.id))
                catalogue_.boards.push_back(std::move(b));
        }
        for (auto& a : catalogue.achievements) {
            if (!a.id.empty() && !FindAchievement(a.id))
                catalogue_.achievements.push_back(std::move(a));
        }
    }

    // An open screen belongs to its scene and closes with it.
    ~SqliteLocalGamesService() override { Close(); }

    // Opens the file (or memory); on failure reports once and stays unavailable.
    void Open(bool inMemory) {
        if (inMemory) {
            if (!Connect(":memory:") || !Setup())
                Report("cannot be set up: " + SqlError());
            return;
        }
        std::error_code ec;
        fs::path folder = fs::path(path_).parent_path();
        if (!folder.empty() && !fs::create_directories(folder, ec) && ec) {
            Report("cannot be made: its folder cannot be created: " + ec.message());
            return;
        }
        // A pipe or a device would block the first read for good; it is left as it is.
        if (Status kinds = CheckStoreFileKinds(path_); !kinds) {
            Log::Error("Games service file " + path_ + " cannot be opened: " + kinds.error() +
                       ". Playing signed out.");
            return;
        }
        std::string why;
        Health health = PeekHeader(why);
        if (health == Health::Ours) {
            if (!Connect(path_)) {
                Report("cannot be opened: " + SqlError());
                return;
            }
            health = Inspect(why);
        }
        if (health == Health::Ours && !Setup()) {
            // Tables of its own that no longer fit (or a damaged page met only now) make the
            // file as unusable as a damaged one; a busy, full or read-only file is left alone.
            int code = sqlite3_errcode(db_);
            if (code != SQLITE_ERROR && code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
                Report("cannot be set up: " + SqlError());
                return;
            }
            why = "its tables do not fit: " + SqlError();
            health = Health::Damaged;
        }
        switch (health) {
            case Health::Ours:
                return;
            case Health::Unusable:
                Report(why);
                return;
            case Health::Damaged: {
                Close();
                Result<std::string> aside = MoveStoreAside(path_);
                if (aside) {
                    Log::Error("Games service file " + path_ + " is damaged (" + why +
                               "); moved to " + aside.value() +
                               ". Playing signed out; the next start begins a fresh file.");
                } else {
                    Log::Error("Games service file " + path_ + " is damaged (" + why +
                               ") and cannot be moved aside (" + aside.error() +
                               "). Playing signed out.");
                }
                return;
            }
        }
    }

    // GamesClient -------------------------------------------------------------------------

    bool IsSignedIn() const override { return signedIn_; }

    void ActivateDefault() override { activated_ = true; }

    // The profile is written at once but signedIn_ changes at delivery, so a report made in
    // between still fails. A sign-in without ActivateDefault fails too, while a failed repeat does
    // not sign out a player who is already signed in.
    void SignIn(DoneCallback callback) override {
        bool ok = activated_ && db_ != nullptr && MakeProfile();
        // Capturing this is possible because the queue is a member of the same object.
        Post([this, ok, cb = std::move(callback)] {
            if (ok)
                signedIn_ = true;
            if (cb)
                cb(ok);
        });
    }

    void ShowAchievementsScreen() override {
        // The states are read inside the lambda, so reports made between the request and the
        // delivery show up on the screen.
        AskForScreen([this] { return BuildAchievementsScreen(achievements()); });
    }

    void ShowLeaderboardsScreen() override {
        AskForScreen([this] { return BuildLeaderboardsScreen(boards()); });
    }

    void LoadPlayerScore(std::string_view board, ScoreCallback callback) override {
        PlayerScoreResult result;
        // When signed out or given an unknown board, ok stays false. A known board without a score
        // gives ok with no score and rank 0.
        if (signedIn_ && FindBoard(board)) {
            result.ok = ReadBest(board, result.playerScore);
            result.playerRank = result.playerScore ? 1 : 0;  // the only player on the board
        }
        Post([result, cb = std::move(callback)] {
            if (cb)
                cb(result);
        });
    }

    void ReportProgress(std::string_view achievement, double progress,
                        DoneCallback callback) override {
        // The tests run left to right, so nothing is written for an unknown id. The finite check
        // precedes the clamp because clamp would pass NaN through; a progress of 130 is stored as
        // 100.
        bool ok = signedIn_ && FindAchievement(achievement) && std::isfinite(progress) &&
                  WriteProgress(achievement, std::clamp(progress, 0.0, 100.0));
        PostDone(ok, std::move(callback));
    }

    void ReportScore(int64_t score, std::string_view board, DoneCallback callback) override {
        bool ok = signedIn_ && FindBoard(board) && WriteScore(board, score);
        PostDone(ok, std::move(callback));
    }

    void BeginBatch() override { batching_ = true; }

    void EndBatch() override {
        batching_ = false;
        if (!inTransaction_)
            return;
        inTransaction_ = false;
        if (!commit_.Run()) {
            WriteFailed();
            rollback_.Run();
        }
    }

    // LocalGamesService --------------------------------------------------------------------

    bool available() const override { return db_ != nullptr; }

    // Asks the table and not signedIn_, so a profile made in an earlier run counts before this run
    // has signed in.
    bool hasProfile() const override {
        if (db_ == nullptr)
            return false;
        sqlite3_stmt* st = hasProfile_.get();
        sqlite3_reset(st);
        bool has = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_reset(st);
        return has;
    }

    // Gives one state per catalogue board, in catalogue order, even without a database or a score.
    // Rows stored for a board outside the catalogue do not appear.
    std::vector<LocalBoardState> boards() const override {
        std::vector<LocalBoardState> out;
        for (const LocalBoard& b : catalogue_.boards) {
            LocalBoardState state{b, std::nullopt, {}};
            if (db_ != nullptr) {
                // The result is not needed: a failed read leaves best empty, as for a board
                // without a score.
                ReadBest(b.id, state.best);
                sqlite3_stmt* st = recent_.Use();
                recent_.BindText(1, b.id);
                sqlite3_bind_int(st, 2, kLocalRecentScores);
                // The rows come newest first, at most kLocalRecentScores of them.
                while (sqlite3_step(st) == SQLITE_ROW)
                    state.recent.push_back(sqlite3_column_int64(st, 0));
                sqlite3_reset(st);
            }
            out.push_back(std::move(state));
        }
        return out;
    }

    std::vector<LocalAchievementState> achievements() const override {
        std::vector<LocalAchievementState> out;
        for (const LocalAchievement& a : catalogue_.achievements) {
            LocalAchievementState state{a, 0.0, false};
            if (db_ != nullptr) {
                sqlite3_stmt* st = readAchievement_.Use();
                readAchievement_.BindText(1, a.id);
                if (sqlite3_step(st) == SQLITE_ROW) {
                    double p = sqlite3_column_double(st, 0);
                    // Applies the range of ReportProgress again on reading, so a stored value
                    // outside 0 to 100 does not reach the caller.
                    state.progress = std::isfinite(p) ? std::clamp(p, 0.0, 100.0) : 0.0;
                    state.unlocked = sqlite3_column_int(st, 1) != 0;
                }
                sqlite3_reset(st);
            }
            out.push_back(std::move(state));
        }
        return out;
    }

    // The online client's queue and accounts -------------------------------------------------

    bool QueuePost(const QueuedPost& post) override {
        if (db_ == nullptr)
            return false;
        if (queuedPosts() >= kMaxQueuedPosts) {
            if (!queueFullReported_) {
                queueFullReported_ = true;
                Log::Warning("The games service queue in " + path_ + " holds " +
                             std::to_string(kMaxQueuedPosts) +
                             " posts already: later ones are not kept");
            }
            return false;
        }
        sqlite3_stmt* st = queuePost_.Use();
        queuePost_.BindText(1, post.id);
        queuePost_.BindText(2, post.kind);
        queuePost_.BindText(3, post.target);
        queuePost_.BindText(4, post.body);
        (void)st;
        return queuePost_.Run() || WriteFailed();
    }

    std::vector<QueuedPost> QueuedPosts(int limit) const override {
        std::vector<QueuedPost> out;
        if (db_ == nullptr)
            return out;
        sqlite3_stmt* st = queuedPosts_.Use();
        sqlite3_bind_int(st, 1, limit);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back({Column(st, 0), Column(st, 1), Column(st, 2), Column(st, 3)});
        sqlite3_reset(st);
        return out;
    }

    int queuedPosts(std::string_view kind = {}) const override {
        if (db_ == nullptr)
            return 0;
        sqlite3_stmt* st = countPosts_.Use();
        countPosts_.BindText(1, kind);
        int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        sqlite3_reset(st);
        return n;
    }

    bool DropPost(const std::string& id) override {
        if (db_ == nullptr)
            return false;
        dropPost_.Use();
        dropPost_.BindText(1, id);
        return dropPost_.Run() || WriteFailed();
    }

    std::optional<DeviceAccount> Account(const std::string& service) const override {
        if (db_ == nullptr)
            return std::nullopt;
        sqlite3_stmt* st = readAccount_.Use();
        readAccount_.BindText(1, service);
        std::optional<DeviceAccount> out;
        if (sqlite3_step(st) == SQLITE_ROW)
            out = DeviceAccount{Column(st, 0), Column(st, 1)};
        sqlite3_reset(st);
        return out;
    }

    bool SaveAccount(const std::string& service, const DeviceAccount& account) override {
        if (db_ == nullptr)
            return false;
        // A token is a key to the player's account: only its owner may read the file.
        std::error_code ec;
        for (const std::string& f : {path_, path_ + "-wal", path_ + "-shm"}) {
            if (fs::exists(f, ec))
                fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write,
                                fs::perm_options::replace, ec);
        }
        saveAccount_.Use();
        saveAccount_.BindText(1, service);
        saveAccount_.BindText(2, account.token);
        saveAccount_.BindText(3, account.player);
        return saveAccount_.Run() || WriteFailed();
    }

    bool ForgetAccount(const std::string& service) override {
        if (db_ == nullptr)
            return false;
        forgetAccount_.Use();
        forgetAccount_.BindText(1, service);
        return forgetAccount_.Run() || WriteFailed();
    }

  private:
    // Ours goes on to Setup, Damaged has the file moved aside, and Unusable leaves it in place.
    enum class Health { Ours, Damaged, Unusable };

    static std::string Column(sqlite3_stmt* st, int i) {
        const unsigned char* text = sqlite3_column_text(st, i);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                             static_cast<size_t>(sqlite3_column_bytes(st, i)))
                               : std::string();
    }

    // A failed open keeps its handle until Report has read the message.
    bool Connect(const std::string& where) {
        if (sqlite3_open_v2(where.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            StoreFileSystem()) != SQLITE_OK)
            return false;
        sqlite3_busy_timeout(db_, 2000);
        // Closing leaves the WAL as it is (folding it into the file costs two more syncs at
        // every end of the game); SQLite folds it in once it has grown.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return true;
    }

    // SQLite leaves the handle null after an open only when it could not allocate one, hence the
    // fixed text.
    std::string SqlError() const { return db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory"; }

    void Close() {
        if (inTransaction_)
            EndBatch();
        // Statements first: the connection closes only once they are gone.
        for (Statement* s : {&begin_, &commit_, &rollback_, &makeProfile_, &hasProfile_, &readBest_,
                             &writeBest_, &addRecent_, &trimRecent_, &recent_, &writeAchievement_,
                             &readAchievement_, &queuePost_, &queuedPosts_, &countPosts_,
                             &dropPost_, &readAccount_, &saveAccount_, &forgetAccount_})
            s->Finalize();
        sqlite3_close(db_);
        db_ = nullptr;
    }

    // A file that does not even begin like a database is judged before SQLite opens it: an
    // open would take a journal beside it for its own and delete it on close.
    Health PeekHeader(std::string& why) const {
        static const char kMagic[16] = "SQLite format 3";  // with its terminating zero
        std::FILE* f = std::fopen(path_.c_str(), "rb");
        if (f == nullptr)
            return Health::Ours;  // a new file, or one SQLite reports on
        char head[16] = {};
        size_t n = std::fread(head, 1, sizeof head, f);
        std::fclose(f);
        // A shorter file may be one another process is just creating: SQLite judges it.
        if (n < sizeof head || std::memcmp(head, kMagic, sizeof head) == 0)
            return Health::Ours;
        why = "not an SQLite database";
        return Health::Damaged;
    }

    // Whether the file is this service's (or new), damaged or foreign, or not usable at all.
    Health Inspect(std::string& why) {
        sqlite3_stmt* st = nullptr;
        // This check reads through the file's pages, so damage behind a good header shows up here.
        // A sound file gives one row with the text ok.
        if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
            return Judge(why, "cannot be read");
        int rc = sqlite3_step(st);
        bool ok = rc == SQLITE_ROW &&
                  std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        // The column text belongs to the statement, so the comparison had to come first.
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW)
            return Judge(why, "cannot be read");
        if (!ok) {
            why = "its integrity check failed";
            return Health::Damaged;
        }
        int appId = PragmaInt("PRAGMA application_id");
        int version = PragmaInt("PRAGMA user_version");
        int objects = PragmaInt("SELECT count(*) FROM sqlite_master");
        // An application id of 0 is also what a database has that did not set one, so the file
        // counts as new only if it holds no tables or other objects either.
        if (appId == 0 && objects == 0)
            return Health::Ours;  // new, empty
        if (appId != kApplicationId) {
            why = "not a games service file";
            return Health::Damaged;
        }
        if (version > kSchemaVersion) {
            why = "was written by a newer version of the game";
            // Not Damaged, so the file stays in place for the version that wrote it.
            return Health::Unusable;
        }
        return Health::Ours;
    }

    Health Judge(std::string& why, const std::string& what) {
        // The code and message belong to the latest call on the connection, so they are read
        // before anything else runs on it. A corrupt file or one that is no database is damaged;
        // other errors, such as a lock, say nothing against its contents.
        int code = sqlite3_errcode(db_);
        why = what + ": " + sqlite3_errmsg(db_);
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Health::Damaged : Health::Unusable;
    }

    // Reads the first column of a query's first row, and gives -1 when the query fails or has no
    // row.
    int PragmaInt(const char* sql) {
        sqlite3_stmt* st = nullptr;
        int value = -1;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return value;
    }

    // WAL with full syncs: each committed report survives a crash or a kill. A file that has
    // its tables and marks already is not written (a commit would cost a sync at every start).
    bool Setup() {
        if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; BEGIN IMMEDIATE;",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        const int schemaBefore = PragmaInt("PRAGMA schema_version");
        if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        const bool unchanged = PragmaInt("PRAGMA schema_version") == schemaBefore &&
                               PragmaInt("PRAGMA application_id") == kApplicationId &&
                               PragmaInt("PRAGMA user_version") == kSchemaVersion;
        const std::string end =
            unchanged
                ? std::string("ROLLBACK;")
                : "PRAGMA application_id=" + std::to_string(kApplicationId) + ";" +
                      "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";" + "COMMIT;";
        if (sqlite3_exec(db_, end.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        bool prepared =
            begin_.Prepare(db_, "BEGIN IMMEDIATE") && commit_.Prepare(db_, "COMMIT") &&
            rollback_.Prepare(db_, "ROLLBACK") &&
            makeProfile_.Prepare(
                db_, "INSERT OR IGNORE INTO profile(id, name, created) VALUES(1, 'Player', ?1)") &&
            hasProfile_.Prepare(db_, "SELECT 1 FROM profile WHERE id = 1") &&
            readBest_.Prepare(db_, "SELECT score FROM best_scores WHERE board = ?1") &&
            writeBest_.Prepare(db_,
                               "INSERT INTO best_scores(board, score) VALUES(?1, ?2) "
                               "ON CONFLICT(board) DO UPDATE SET score = max(score, "
                               "excluded.score)") &&
            addRecent_.Prepare(db_, "INSERT INTO recent_scores(board, score) VALUES(?1, ?2)") &&
            trimRecent_.Prepare(db_,
                                "DELETE FROM recent_scores WHERE board = ?1 AND seq NOT IN "
                                "(SELECT seq FROM recent_scores WHERE board = ?1 "
                                "ORDER BY seq DESC LIMIT ?2)") &&
            recent_.Prepare(db_,
                            "SELECT score FROM recent_scores WHERE board = ?1 "
                            "ORDER BY seq DESC LIMIT ?2") &&
            writeAchievement_.Prepare(
                db_,
                "INSERT INTO achievements(id, progress, unlocked) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(id) DO UPDATE SET progress = max(progress, excluded.progress), "
                "unlocked = max(unlocked, excluded.unlocked)") &&
            readAchievement_.Prepare(db_,
                                     "SELECT progress, unlocked FROM achievements WHERE id = ?1") &&
            queuePost_.Prepare(db_,
                               "INSERT OR IGNORE INTO queued_posts(id, kind, target, body) "
                               "VALUES(?1, ?2, ?3, ?4)") &&
            queuedPosts_.Prepare(
                db_, "SELECT id, kind, target, body FROM queued_posts ORDER BY seq LIMIT ?1") &&
            countPosts_.Prepare(db_,
                                "SELECT count(*) FROM queued_posts WHERE ?1 = '' OR kind = ?1") &&
            dropPost_.Prepare(db_, "DELETE FROM queued_posts WHERE id = ?1") &&
            readAccount_.Prepare(db_,
                                 "SELECT token, player FROM device_accounts WHERE service = ?1") &&
            saveAccount_.Prepare(db_,
                                 "INSERT OR REPLACE INTO device_accounts(service, token, player) "
                                 "VALUES(?1, ?2, ?3)") &&
            forgetAccount_.Prepare(db_, "DELETE FROM device_accounts WHERE service = ?1");
        return prepared;
    }

    // One message for a file the service cannot use; the service stays signed out.
    void Report(const std::string& why) {
        // The reason arrives as a string of its own, so closing the connection afterwards does not
        // affect it.
        Log::Error("Games service file " + path_ + " " + why + ". Playing signed out.");
        Close();
    }

    // Says once that writes are failing; the game plays on.
    bool WriteFailed() {
        if (!writeFailureReported_) {
            writeFailureReported_ = true;
            Log::Error("Cannot save to the games service file " + path_ + ": " +
                       sqlite3_errmsg(db_));
        }
        // The fixed false lets callers end with Run() || WriteFailed() and get the outcome and the
        // message in one expression.
        return false;
    }

    // OR IGNORE makes a repeated sign-in succeed without a change, so the row keeps the time of
    // the first one.
    bool MakeProfile() {
        sqlite3_stmt* st = makeProfile_.Use();
        sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(std::time(nullptr)));
        return makeProfile_.Run() || WriteFailed();
    }

    // Tells whether the read worked, not whether there is a score: a board without a row ends in
    // SQLITE_DONE, which returns true and leaves best untouched.
    bool ReadBest(std::string_view board, std::optional<int64_t>& best) const {
        sqlite3_stmt* st = readBest_.Use();
        readBest_.BindText(1, board);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            best = sqlite3_column_int64(st, 0);
        // Only one row was stepped, so the reset is what ends the read; otherwise its transaction
        // would stay open.
        sqlite3_reset(st);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // Begins the transaction of a write: its own, or in a batch the batch's (begun by its
    // first write, so a batch without writes commits nothing).
    bool Begin() {
        if (!batching_)
            return begin_.Run() || WriteFailed();
        if (!inTransaction_)
            inTransaction_ = begin_.Run();
        return inTransaction_ || WriteFailed();
    }

    // The best, the new entry and the trim of the old ones in one durable commit (or in the
    // batch's).
    bool WriteScore(std::string_view board, int64_t score) {
        if (!Begin())
            return false;
        sqlite3_stmt* st = writeBest_.Use();
        writeBest_.BindText(1, board);
        sqlite3_bind_int64(st, 2, score);
        bool ok = writeBest_.Run();
        if (ok) {
            st = addRecent_.Use();
            addRecent_.BindText(1, board);
            sqlite3_bind_int64(st, 2, score);
            ok = addRecent_.Run();
        }
        if (ok) {
            st = trimRecent_.Use();
            trimRecent_.BindText(1, board);
            sqlite3_bind_int(st, 2, kLocalRecentScores);
            ok = trimRecent_.Run();
        }
        return Finish(ok);
    }

    bool WriteProgress(std::string_view id, double progress) {
        if (batching_ && !Begin())
            return false;
        sqlite3_stmt* st = writeAchievement_.Use();
        writeAchievement_.BindText(1, id);
        sqlite3_bind_double(st, 2, progress);
        sqlite3_bind_int(st, 3, progress >= 100.0 ? 1 : 0);
        return batching_ ? Finish(writeAchievement_.Run())
                         : writeAchievement_.Run() || WriteFailed();
    }

    // Ends a write: commits its transaction, or in a batch leaves it to the batch's end. A
    // failed write rolls back what its transaction holds.
    bool Finish(bool ok) {
        if (ok && inTransaction_)
            return true;
        inTransaction_ = false;
        if (ok && commit_.Run())
            return true;
        // Report the first failure before the rollback replaces its message.
        WriteFailed();
        rollback_.Run();
        return false;
    }

    void PostDone(bool ok, DoneCallback callback) {
        Post([ok, cb = std::move(callback)] {
            if (cb)
                cb(ok);
        });
    }

    // The screen opens at the next delivery in place of the one open (if any), in the scene it
    // was asked in: a placeholder object made now stands for that scene, and a scene change in
    // between takes it along, so the screen never opens over the next scene. Without an engine
    // there is nothing to draw it in.
    template <typename Build>
    void AskForScreen(Build build) {
        if (!signedIn_ || !Engine::HasCurrent())
            return;
        Ref<SceneObject> asked(SceneObject::Create("GamesScreenPending"));
        Post([this, asked, build] {
            SceneObject* placeholder = asked.get();
            if (placeholder == nullptr)
                return;
            DestroyNow(placeholder);
            if (screen_)
                DestroyNow(screen_.get());
            screen_ = build();
        });
    }

    // The pointer leads into catalogue_, which does not change after the constructor, so it stays
    // valid as long as the service.
    const LocalBoard* FindBoard(std::string_view id) const {
        for (const auto& b : catalogue_.boards) {
            if (b.id == id)
                return &b;
        }
        return nullptr;
    }
    const LocalAchievement* FindAchievement(std::string_view id) const {
        for (const auto& a : catalogue_.achievements) {
            if (a.id == id)
                return &a;
        }
        return nullptr;
    }

    std::string path_;
    LocalGamesCatalogue catalogue_;
    sqlite3* db_ = nullptr;
    Statement begin_, commit_, rollback_, makeProfile_, hasProfile_;
    mutable Statement readBest_, recent_, readAchievement_;
    Statement writeBest_, addRecent_, trimRecent_, writeAchievement_;
    Statement queuePost_, dropPost_, saveAccount_, forgetAccount_;
    mutable Statement queuedPosts_, countPosts_, readAccount_;
    bool queueFullReported_ = false;
    bool activated_ = false;
    bool signedIn_ = false;
    bool writeFailureReported_ = false;
    bool batching_ = false;       // writes join one transaction until EndBatch
    bool inTransaction_ = false;  // that transaction has begun
    Ref<SceneObject> screen_;
};

}  // namespace

// Returns a service even when the file cannot be used; available() tells the caller whether it
// can.
std::unique_ptr<LocalGamesService> OpenLocalGamesService(const std::string& path,
                                                         LocalGamesCatalogue catalogue) {
    auto service = std::make_unique<SqliteLocalGamesService>(path, std::move(catalogue));
    service->Open(false);
    return service;
}

std::unique_ptr<LocalGamesService> MakeMemoryLocalGamesService(LocalGamesCatalogue catalogue) {
    // The name in brackets appears only in log messages; Open(true) connects to SQLite's in-memory
    // database instead.
    auto service = std::make_unique<SqliteLocalGamesService>("(memory)", std::move(catalogue));
    service->Open(true);
    return service;
}

// For data/prefs.db this gives data/games.sqlite. If the preferences are themselves
// data/games.sqlite, it gives data/games.sqlite.games.
std::string LocalGamesPathBeside(const std::string& prefsPath) {
    fs::path beside = fs::path(prefsPath).parent_path() / "games.sqlite";
    // Never the preference store itself, whatever it is called.
    if (beside == fs::path(prefsPath))
        beside = fs::path(prefsPath + ".games");
    return beside.string();
}

}  // namespace gpr

// The SQLite file store meets files it did not write: damaged, foreign, unreadable rows,
// read-only, empty. Each must leave the player's old file untouched and the game running.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/base/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsFileFixture.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Runs SQL on a file with a plain connection, as another program would.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
        << (err != nullptr ? err : "") << " in " << sql;
    sqlite3_free(err);
    sqlite3_close(db);
}

// One integer from a query on a file (read-only).
long long QueryInt(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    long long v = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        // The statement has to be finalized before the close, since sqlite3_close refuses while
        // one is open. Finalizing a null statement does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

class SqlitePrefsStoreTest : public test::PrefsFileFixture {
  protected:
    SqlitePrefsStoreTest() : PrefsFileFixture("prefs.sqlite") {}
    // A store of this game holding CarID 2, closed.
    void MakeGameStore() {
        // The store is destroyed on return, so callers can read or change the file directly
        // afterwards.
        auto s = Open();
        ASSERT_NE(s, nullptr);
        s->SetInt("CarID", 2);
    }
    // A WAL file moved along with its store matches too, so one damaged store can give two names.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> names;
        for (const std::string& e : tmp.Entries()) {
            if (e.find(".corrupt-") != std::string::npos)
                names.push_back(e);
        }
        return names;
    }
};

// In the rows these tests insert, kind 0 is an int, 1 a float and 2 a string. The value column has
// no declared type, so SQLite keeps what it is given without converting it.
const char* kGameTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID;";

// Files the store must treat as damaged: moved aside unchanged, a fresh store started, one
// message, and the next start is an ordinary one.
TEST_F(SqlitePrefsStoreTest, UnreadableOrForeignStoresAreMovedAsideUnchanged) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // Starts from a valid store and spoils one thing, so that the SQL given is the only reason to
    // reject the file. The text is captured by copy because the case runs long after this call has
    // returned.
    auto onGameStore = [this](std::string sql) {
        return [this, sql](const std::string& p) {
            MakeGameStore();
            Sql(p, sql);
        };
    };
    const Case cases[] = {
        {"a NULL key",
         [](const std::string& p) {
             // SQLite accepts NULL in a text primary key of an ordinary table unless NOT NULL is
             // declared, so this table leaves it out.
             Sql(p,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                 "INSERT INTO prefs VALUES (NULL, 0, 1), ('CarID', 0, 2);");
         }},
        {"a NaN key (stored as NULL)",
         [](const std::string& p) {
             Sql(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);");
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
             sqlite3_stmt* st = nullptr;
             ASSERT_EQ(
                 sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?1, 0, 1)", -1, &st, nullptr),
                 SQLITE_OK);
             // SQL text has no literal for NaN, so the value is bound to a parameter. SQLite turns
             // a bound NaN into NULL.
             sqlite3_bind_double(st, 1, std::nan(""));
             EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
             sqlite3_finalize(st);
             sqlite3_close(db);
         }},
        {"a prefs table with another column",
         [](const std::string& p) {
             Sql(p,
                 "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
                 "value, note) WITHOUT ROWID; INSERT INTO prefs VALUES ('CarID', 0, 2, 'x');");
         }},
        {"a prefs table whose key is not unique",
         [](const std::string& p) {
             // Without a unique key CarID has two rows, 2 and 3, and nothing says which one
             // counts.
             Sql(p,
                 "CREATE TABLE prefs (key TEXT NOT NULL, kind INTEGER NOT NULL, value);"
                 "INSERT INTO prefs VALUES ('CarID', 0, 2), ('CarID', 0, 3);");
         }},
        {"another program's database",
         [](const std::string& p) { Sql(p, "CREATE TABLE notes (id INTEGER, body TEXT);"); }},
        {"a database marked as another program's",
         [](const std::string& p) {
             // Table and row are exactly what the game would write, so the application id alone
             // marks this file as foreign.
             Sql(p, std::string("PRAGMA application_id = 1234;") + kGameTable +
                        "INSERT INTO prefs VALUES ('CarID', 0, 2);");
         }},
        {"a row of an unknown kind", onGameStore("UPDATE prefs SET kind = 7")},
        {"an int row beyond 32 bits", onGameStore("UPDATE prefs SET value = 1000000000000")},
        {"text in an int row", onGameStore("UPDATE prefs SET value = 'two'")},
        {"a blob key", onGameStore("INSERT INTO prefs VALUES (x'00ff', 0, 1)")},
        {"a float row without a number", onGameStore("INSERT INTO prefs VALUES ('V', 1, NULL)")},
        {"a float row beyond float range", onGameStore("INSERT INTO prefs VALUES ('V', 1, 1e300)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder, so that the files counted as moved aside below come from this case
        // alone.
        for (const std::string& e : tmp.Entries())
            fs::remove_all(tmp.File(e));
        c.make(path);
        // Taken before the store first opens the file, as the reference for the moved copy.
        std::string before = ReadBytes(path);
        ASSERT_FALSE(before.empty());
        {
            LogCapture capture;
            auto s = Open();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(capture.Count(LogLevel::Error, "damaged"), 1);
            EXPECT_EQ(capture.Count(LogLevel::Error, path), 1);
            // Several of these files still hold a readable CarID of 2. Nothing is carried over
            // from a rejected file.
            EXPECT_FALSE(s->HasKey("CarID"));
            s->SetInt("CarID", 1);
        }
        auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(tmp.File(aside[0])), before) << "moved aside as it was";
        LogCapture capture;
        auto s = Open();
        ASSERT_NE(s, nullptr);
        // The value 1 can come only from the fresh store, since the damaged files that have a
        // CarID hold other values.
        EXPECT_EQ(s->GetInt("CarID"), 1);
        // The message after the check is evaluated only on failure, when there is at least one
        // entry to index.
        EXPECT_TRUE(capture.entries().empty()) << capture.entries()[0].message;
        EXPECT_EQ(AsideFiles().size(), 1u);
    }
}

TEST_F(SqlitePrefsStoreTest, DamagedFilesMovedAsideInTheSameSecondAreAllKept) {
    for (int i = 0; i < 3; ++i) {
        { std::ofstream(path) << "damaged store number " << i << " ......................"; }
        LogCapture capture;
        auto s = Open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(capture.Count(LogLevel::Error, "damaged"), 1);
    }
    // Each damaged file goes with the WAL the fresh store before it left (which SQLite would
    // otherwise read over it).
    std::vector<std::string> kept;
    for (const std::string& a : AsideFiles()) {
        if (a.size() < 4 || a.compare(a.size() - 4, 4, "-wal") != 0)
            kept.push_back(ReadBytes(tmp.File(a)).substr(0, 22));
    }
    ASSERT_EQ(kept.size(), 3u);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"damaged store number 0", "damaged store number 1",
                                              "damaged store number 2"}));
}

TEST_F(SqlitePrefsStoreTest, AStoreFromBeforeTheMarkIsAdoptedWithItsValues) {
    Sql(path, std::string("PRAGMA journal_mode = WAL;") + kGameTable +
                  "INSERT INTO prefs VALUES ('CarID', 0, 2), ('SfxVolume', 1, 0.5), "
                  "('FirstRun', 2, 'True');");
    // Zero is what SQLite reports when no program has set an id, so this confirms that the file
    // starts unmarked.
    ASSERT_EQ(QueryInt(path, "PRAGMA application_id"), 0);
    {
        LogCapture capture;
        auto s = Open();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(capture.entries().empty()) << capture.entries()[0].message;
        EXPECT_EQ(s->GetInt("CarID"), 2);
        EXPECT_EQ(s->GetFloat("SfxVolume"), 0.5f);
        EXPECT_EQ(s->GetString("FirstRun"), "True");
    }
    EXPECT_TRUE(AsideFiles().empty());
    // Opening the store has written the mark into the old file, while its values stayed readable.
    EXPECT_EQ(QueryInt(path, "PRAGMA application_id"), kPrefsApplicationId);
    MakeGameStore();  // a fresh store is marked as well
    EXPECT_EQ(QueryInt(path, "PRAGMA application_id"), kPrefsApplicationId);
}

TEST_F(SqlitePrefsStoreTest, AForeignWalBesideTheStoreDoesNotReplaceThePlayersValues) {
    MakeGameStore();
    // Another database in WAL mode with a write still in its WAL file.
    std::string other = tmp.File("other.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_GT(fs::file_size(other + "-wal"), 0u);
    // The player's values folded into the file, and the other WAL in place of the store's own.
    Sql(path, "PRAGMA wal_checkpoint(TRUNCATE)");
    fs::copy_file(other + "-wal", path + "-wal", fs::copy_options::overwrite_existing);
    fs::remove(path + "-shm");
    fs::remove(other);
    fs::remove(other + "-wal");
    fs::remove(other + "-shm");

    {
        LogCapture capture;
        auto s = Open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(capture.Count(LogLevel::Error, "damaged"), 1);
        EXPECT_FALSE(s->HasKey("CarID"));
    }
    auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 2u) << "the store and the WAL that came with it";
    std::string asideStore = tmp.File(aside[0]);  // sorted: the store before its -wal
    ASSERT_TRUE(fs::exists(asideStore + "-wal"));
    // Without the foreign WAL the player's own file still holds the player's values.
    fs::remove(asideStore + "-wal");
    EXPECT_EQ(QueryInt(asideStore, "SELECT value FROM prefs WHERE key = 'CarID'"), 2);
}

// The writes of a batch (the end of a run) reach the file in one commit: the store reads them
// at once, another reader sees none of them before the commit and all after it.
TEST_F(SqlitePrefsStoreTest, ABatchIsOneCommit) {
    auto s = Open();
    ASSERT_NE(s, nullptr);
    const std::string rows = "SELECT count(*) FROM prefs";
    s->BeginBatch();
    s->CommitBatch();  // nothing written: nothing to commit
    s->BeginBatch();
    s->SetInt("StuntPoint", 3);
    s->SetInt("Coins", 250);
    s->SetString("FirstRun", "True");
    EXPECT_EQ(s->GetInt("Coins"), 250);
    EXPECT_EQ(QueryInt(path, rows), 0);
    s->CommitBatch();
    EXPECT_EQ(QueryInt(path, rows), 3);
    s->SetInt("CarID", 1);  // after the batch, each write commits on its own again
    EXPECT_EQ(QueryInt(path, rows), 4);
    s->BeginBatch();
    s->SetInt("Coins", 300);
    s.reset();  // a store closed inside a batch commits it
    EXPECT_EQ(Open()->GetInt("Coins"), 300);
}

TEST_F(SqlitePrefsStoreTest, AnEmptiedStoreSaysSo) {
    { std::ofstream(path) << ""; }
    LogCapture capture;
    // SQLite takes a file of zero length for a new database without any error, so the loss of the
    // values shows only if the store checks for it.
    auto s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "empty"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, path), 1);
    s->SetInt("CarID", 1);
    // Closes the store, so that the second start reads the value from the file and has nothing to
    // report.
    s.reset();
    LogCapture second;
    EXPECT_EQ(Open()->GetInt("CarID"), 1);
    EXPECT_TRUE(second.entries().empty());
}

// Runs body in a child process that may not write to the store's folder (as root: as the
// user nobody, since root writes anywhere); returns the child's exit status.
int RunWithoutWriteAccess(const std::string& folder, const std::function<int()>& body) {
    bool root = geteuid() == 0;
    if (!root)
        chmod(folder.c_str(), 0555);
    pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first, because after giving up root the process may no longer
        // change it.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        // _exit ends the child without running destructors or exit handlers, so the fixture is not
        // torn down a second time from the child.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Restores write access for the owner, without which files in the folder could not be removed.
    if (!root)
        chmod(folder.c_str(), 0755);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(SqlitePrefsStoreTest, AStoreThatCannotBeWrittenIsReadAndTheGameRunsOnWithoutSaving) {
    for (bool index : {true, false}) {
        SCOPED_TRACE(index ? "with the WAL's index" : "without the WAL's index");
        fs::remove(path);
        fs::remove(path + "-wal");
        fs::remove(path + "-shm");
        MakeGameStore();  // the value stays in the WAL, which stays beside the store
        ASSERT_GT(fs::file_size(path + "-wal"), 0u);
        if (!index)
            fs::remove(path +
                       "-shm");  // SQLite would have to make it, in a folder it may not write
        // Readable by anyone; the folder and the files writable by the owner only.
        chmod(tmp.path().c_str(), 0755);
        for (const char* suffix : {"", "-wal", "-shm"})
            chmod((path + suffix).c_str(), 0644);
        std::string before = ReadBytes(path) + ReadBytes(path + "-wal");
        int status = RunWithoutWriteAccess(tmp.path(), [this] {
            LogCapture capture;
            Prefs::UseFile(path);
            if (Prefs::GetInt("CarID") != 2)
                return 1;  // the stored car was not read
            if (capture.Count(LogLevel::Error, "cannot be saved") != 1 ||
                capture.Count(LogLevel::Error, path) != 1)
                return 2;
            Prefs::SetInt("CarID", 0);  // kept for this run only, without a second message
            if (Prefs::GetInt("CarID") != 0 || capture.entries().size() != 1)
                return 3;
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ReadBytes(path) + ReadBytes(path + "-wal"), before);
        EXPECT_TRUE(AsideFiles().empty());
    }
}

TEST_F(SqlitePrefsStoreTest, NumbersThatCannotBeStoredAreRefusedAndTheFileStaysReadable) {
    {
        auto s = Open();
        ASSERT_NE(s, nullptr);
        s->SetFloat("SfxVolume", 0.5f);
        LogCapture capture;
        // SQLite would store NaN as NULL, and a float row without a number makes the next start
        // reject the whole file. Refusing the value here protects all the other settings.
        for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()}) {
            s->SetFloat("SfxVolume", bad);
            EXPECT_EQ(s->GetFloat("SfxVolume"), 0.5f) << bad;
        }
        // Three refusals for the same key give one message, so a repeated bad value does not fill
        // the log.
        EXPECT_EQ(capture.Count(LogLevel::Error, "SfxVolume"), 1) << "said once";
    }
    LogCapture capture;
    // A quiet reopen shows that none of the refused numbers reached the file.
    auto s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(capture.entries().empty()) << capture.entries()[0].message;
    EXPECT_EQ(s->GetFloat("SfxVolume"), 0.5f) << "the last number that could be kept";
}

}  // namespace
}  // namespace gpr

#include "platform/games/LocalGamesService.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "GamesTestFixture.h"
#include "platform/KilledWriter.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace gpr::testing {
namespace {

using Scores = std::vector<int64_t>;

class LocalGamesServiceTest : public GamesFileTest {
  protected:
    // The next start opens a fresh file without a message and keeps a score reported to it.
    void ExpectAFreshStart(int64_t score) {
        // The capture starts before the service opens, since a complaint about the file would be
        // logged during opening.
        LogCapture log;
        auto s = OpenSignedIn();
        EXPECT_TRUE(log.entries().empty());
        EXPECT_TRUE(Report(*s, score, "race"));
        EXPECT_EQ(Load(*s, "race").playerScore, score);
    }
};

// The result refers into the vector passed in. A caller that passes a temporary must use it within
// the same expression or copy it, as the recent scores test does.
const LocalBoardState& Board(const std::vector<LocalBoardState>& boards, const std::string& id) {
    for (const auto& b : boards) {
        if (b.board.id == id)
            return b;
    }
    // An unknown id fails the test but still needs something to return. The static empty state
    // outlives the call, so the caller can carry on without a dangling reference.
    static const LocalBoardState none;
    ADD_FAILURE() << "no board " << id;
    return none;
}

// Works like Board: the reference lives as long as the vector passed in, and an unknown id records
// a failure and yields an empty state.
const LocalAchievementState& Achievement(const std::vector<LocalAchievementState>& all,
                                         const std::string& id) {
    for (const auto& a : all) {
        if (a.achievement.id == id)
            return a;
    }
    static const LocalAchievementState none;
    ADD_FAILURE() << "no achievement " << id;
    return none;
}

// Runs raw SQL on a file, for files made by someone else.
void Sql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    // ASSERT in a helper returns from the helper only. The calling test is marked as failed but
    // goes on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(LocalGamesServiceTest, SignInNeedsActivationThenSucceedsAndMakesTheProfileOnce) {
    {
        auto s = Open();
        ASSERT_TRUE(s->available());
        // Opening the file must not create a profile. That happens only with a successful sign-in,
        // so a refused one leaves hasProfile false as well.
        EXPECT_FALSE(s->hasProfile());
        std::vector<bool> answers;
        s->SignIn([&](bool ok) { answers.push_back(ok); });  // not activated yet
        s->DeliverCallbacks();
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_FALSE(s->IsSignedIn());
        EXPECT_FALSE(s->hasProfile());

        // Activation alone answers nothing: a new SignIn is needed, and its answer is added after
        // the earlier false.
        s->ActivateDefault();
        s->SignIn([&](bool ok) { answers.push_back(ok); });
        EXPECT_FALSE(s->IsSignedIn());  // signed in when the answer arrives
        s->DeliverCallbacks();
        EXPECT_EQ(answers, (std::vector<bool>{false, true}));
        EXPECT_TRUE(s->IsSignedIn());
        EXPECT_TRUE(s->hasProfile());
    }
    // A new process starts signed out, with the profile kept.
    auto s = Open();
    // The profile is stored but the signed-in state is not, so each start has to sign in again.
    EXPECT_FALSE(s->IsSignedIn());
    EXPECT_TRUE(s->hasProfile());
}

TEST_F(LocalGamesServiceTest, SignedOutEveryRequestFailsAndNothingIsKept) {
    auto s = Open();
    s->ActivateDefault();
    EXPECT_FALSE(Report(*s, 500, "race"));
    EXPECT_FALSE(Progress(*s, "newbie", 100.0));
    PlayerScoreResult r = Load(*s, "race");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.playerScore.has_value());
    s->ShowAchievementsScreen();
    // A screen request made while signed out is dropped at once and leaves no callback that could
    // open it later.
    EXPECT_EQ(s->pendingCallbacks(), 0);
    EXPECT_FALSE(Board(s->boards(), "race").best.has_value());
    EXPECT_FALSE(Achievement(s->achievements(), "newbie").unlocked);
}

TEST_F(LocalGamesServiceTest, TheBestScoreSurvivesALowerReportAndARestart) {
    {
        auto s = OpenSignedIn();
        PlayerScoreResult none = Load(*s, "race");
        // A board without a score is still a successful load. The missing playerScore tells it
        // apart from the failed load of a signed-out player.
        EXPECT_TRUE(none.ok);
        EXPECT_FALSE(none.playerScore.has_value());
        EXPECT_TRUE(Report(*s, 5350, "race"));
        EXPECT_TRUE(Report(*s, 1200, "race"));  // lower: the best stays
        EXPECT_TRUE(Report(*s, 13, "stunt"));
        EXPECT_EQ(Load(*s, "race").playerScore, 5350);
    }
    auto s = OpenSignedIn();
    PlayerScoreResult race = Load(*s, "race");
    EXPECT_TRUE(race.ok);
    EXPECT_EQ(race.playerScore, 5350);
    EXPECT_EQ(race.playerRank, 1);
    EXPECT_EQ(Load(*s, "stunt").playerScore, 13);
    EXPECT_TRUE(Report(*s, 900, "race"));
    EXPECT_EQ(Load(*s, "race").playerScore, 5350);
    EXPECT_TRUE(Report(*s, 6000, "race"));
    EXPECT_EQ(Load(*s, "race").playerScore, 6000);
    // The race reports across both runs were 5350, 1200, 900 and 6000, listed here newest first.
    // Lower scores are kept as recent ones though they never became the best, and the 13 went to
    // the other board.
    EXPECT_EQ(Board(s->boards(), "race").recent, (Scores{6000, 900, 1200, 5350}));
}

TEST_F(LocalGamesServiceTest, RecentScoresAreTheNewestFirstAndBounded) {
    auto s = OpenSignedIn();
    for (int i = 1; i <= 25; ++i)
        ASSERT_TRUE(Report(*s, i * 10, "stunt"));
    Scores want;
    // Builds the expected list from 250 downwards, one entry for each of the kLocalRecentScores
    // newest reports: 250, 240, 230 and so on. Older reports must have been dropped.
    for (int i = 25; i > 25 - kLocalRecentScores; --i)
        want.push_back(i * 10);
    LocalBoardState stunt = Board(s->boards(), "stunt");
    EXPECT_EQ(stunt.recent, want);
    EXPECT_EQ(stunt.best, 250);
    // The limit and the list belong to one board, so filling "stunt" leaves "race" empty.
    EXPECT_TRUE(Board(s->boards(), "race").recent.empty());
}

TEST_F(LocalGamesServiceTest, ScoresKeepTheirWhole64BitValue) {
    auto s = OpenSignedIn();
    // 2^40 + 3 is 1099511627779, too large for 32 bits, so a narrowing anywhere on the way to the
    // file and back would change it.
    const int64_t big = (int64_t{1} << 40) + 3;
    // The lowest possible value goes first: it must count as a real score and not be taken for "no
    // score". The largest value comes last and would be rounded by a trip through a double.
    EXPECT_TRUE(Report(*s, std::numeric_limits<int64_t>::min(), "race"));
    EXPECT_EQ(Load(*s, "race").playerScore, std::numeric_limits<int64_t>::min());
    EXPECT_TRUE(Report(*s, big, "race"));
    EXPECT_EQ(Load(*s, "race").playerScore, big);
    EXPECT_TRUE(Report(*s, std::numeric_limits<int64_t>::max(), "race"));
    EXPECT_EQ(Load(*s, "race").playerScore, std::numeric_limits<int64_t>::max());
}

TEST_F(LocalGamesServiceTest, AnAchievementUnlocksAtOneHundredAndStaysUnlocked) {
    {
        auto s = OpenSignedIn();
        // 99.9 is accepted as progress but must not be rounded up to an unlock.
        EXPECT_TRUE(Progress(*s, "newbie", 99.9));
        EXPECT_FALSE(Achievement(s->achievements(), "newbie").unlocked);
        EXPECT_TRUE(Progress(*s, "newbie", 100.0));
        EXPECT_TRUE(Progress(*s, "newbie", 100.0));  // reported again: still one achievement
        EXPECT_TRUE(Progress(*s, "newbie", 10.0));   // less progress takes nothing back
        EXPECT_TRUE(Progress(*s, "rookie", 250.0));  // above complete counts as complete
        // NaN and infinity are refused outright, while a negative value is accepted and counts as
        // 0, as the last check below confirms.
        EXPECT_FALSE(Progress(*s, "expert", std::nan("")));
        EXPECT_FALSE(Progress(*s, "expert", std::numeric_limits<double>::infinity()));
        EXPECT_TRUE(Progress(*s, "expert", -5.0));
    }
    // Reads the file again without signing in: the stored states are available to a signed-out
    // service too.
    auto s = Open();
    std::vector<LocalAchievementState> all = s->achievements();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(Achievement(all, "newbie").unlocked);
    // Still 100 after the later report of 10, since stored progress only rises. The 250 reported
    // for "rookie" was cut to 100 in the same way.
    EXPECT_EQ(Achievement(all, "newbie").progress, 100.0);
    EXPECT_TRUE(Achievement(all, "rookie").unlocked);
    EXPECT_EQ(Achievement(all, "rookie").progress, 100.0);
    EXPECT_FALSE(Achievement(all, "expert").unlocked);
    EXPECT_EQ(Achievement(all, "expert").progress, 0.0);
}

TEST_F(LocalGamesServiceTest, UnknownIdentifiersAreIgnored) {
    LocalGamesCatalogue c = TestCatalogue();
    c.boards.push_back({"", "nameless"});  // an empty identifier is no board
    auto s = OpenSignedIn(c);
    // Differs from "race" only in the case of one letter, which is enough to make it unknown.
    EXPECT_FALSE(Report(*s, 100, "Race"));  // identifiers are exact
    EXPECT_FALSE(Report(*s, 100, ""));
    EXPECT_FALSE(Progress(*s, "master", 100.0));
    EXPECT_FALSE(Progress(*s, "", 100.0));
    PlayerScoreResult r = Load(*s, "unknown");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.playerScore.has_value());
    // The catalogue was given three boards, and the one with the empty identifier was left out.
    EXPECT_EQ(s->boards().size(), 2u);
    for (const auto& b : s->boards())
        EXPECT_FALSE(b.best.has_value()) << b.board.id;
    for (const auto& a : s->achievements())
        EXPECT_FALSE(a.unlocked) << a.achievement.id;
}

// Identifiers come from a file: they reach the SQL only as bound values.
TEST_F(LocalGamesServiceTest, IdentifiersWithQuotesAndSemicolonsAreJustNames) {
    // Pasted into a statement as text, this would end the string and drop the table of best
    // scores. The score reported for "race" afterwards shows that the table is still there.
    const std::string odd = "x'); DROP TABLE best_scores; --";
    LocalGamesCatalogue c = TestCatalogue();
    c.boards.push_back({odd, "Odd"});
    c.achievements.push_back({odd, "Odd", ""});
    {
        auto s = OpenSignedIn(c);
        EXPECT_TRUE(Report(*s, 42, odd));
        EXPECT_TRUE(Report(*s, 7, "race"));
        EXPECT_TRUE(Progress(*s, odd, 100.0));
    }
    auto s = OpenSignedIn(c);
    EXPECT_EQ(Load(*s, odd).playerScore, 42);
    EXPECT_EQ(Load(*s, "race").playerScore, 7);
    EXPECT_TRUE(Achievement(s->achievements(), odd).unlocked);
}

// Every file the service cannot use gets one message naming it, and the player plays signed
// out. A file that is damaged, another program's or whose tables no longer fit is moved aside
// whole (with its journal), each time under a name of its own, so the next start begins a fresh
// file instead of failing at every start; a newer version's file and a folder in the file's
// place are left where they are.
TEST_F(LocalGamesServiceTest, AFileItCannotUseGetsOneMessageAndThePlayerPlaysSignedOut) {
    // Changes a file of this service so that its tables no longer fit.
    auto unfit = [this](const char* change) {
        return [this, change](int) {
            { OpenSignedIn(); }
            Sql(path, change);
        };
    };
    struct Case {
        const char* name;
        std::function<void(int round)> make;  // leaves the bad file at path
        const char* says;                     // in the message, beside the path
        bool movedAside;                      // else left in place
    };
    const Case cases[] = {
        {"damaged",
         [this](int round) {
             WriteFile(path, "not a database, round " + std::to_string(round) +
                                 std::string(4096, static_cast<char>('a' + round)));
             WriteFile(path + "-wal", "stale journal " + std::to_string(round));
         },
         "damaged", true},
        {"another program's database",
         [this](int) {
             Sql(path, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('k');");
         },
         "not a games service file", true},
        {"a table without its columns",
         unfit("DROP TABLE best_scores; CREATE TABLE best_scores(board TEXT);"),
         "tables do not fit", true},
        {"a table made a view",
         unfit("DROP TABLE achievements; CREATE VIEW achievements AS SELECT 1 AS id;"),
         "tables do not fit", true},
        {"a newer version's file",
         [this](int) {
             { OpenSignedIn(); }
             Sql(path, "PRAGMA user_version = 99;");
         },
         "newer version", false},
        {"a folder", [this](int) { fs::create_directories(path); }, "cannot be opened", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(fs::path(path).parent_path());
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            if (!fs::exists(path))
                c.make(round);
            const bool isFile = fs::is_regular_file(path);
            const std::string bytes = isFile ? ReadFile(path) : "";
            const std::string journal = ReadFile(path + "-wal");
            LogCapture log;
            auto s = Open();
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_EQ(log.Count(LogLevel::Error, path), 1);
            EXPECT_EQ(log.Count(LogLevel::Error, c.says), 1);
            EXPECT_FALSE(s->available());
            s->ActivateDefault();
            std::optional<bool> ok;
            s->SignIn([&](bool success) { ok = success; });
            s->DeliverCallbacks();
            EXPECT_EQ(ok, false);
            EXPECT_FALSE(s->IsSignedIn());
            EXPECT_FALSE(Report(*s, 10, "race"));
            EXPECT_EQ(log.Count(LogLevel::Error), 1);  // one message, not one per request

            std::vector<std::string> files;
            for (const auto& a : MovedAside()) {
                if (a.find("-wal") == std::string::npos && a.find("-shm") == std::string::npos)
                    files.push_back(a);
            }
            if (!c.movedAside) {
                EXPECT_TRUE(files.empty());
                EXPECT_EQ(fs::is_regular_file(path), isFile);
                EXPECT_TRUE(fs::exists(path));
                if (isFile) {
                    EXPECT_EQ(ReadFile(path), bytes);
                }
                continue;
            }
            // Nothing is lost: each file moved aside (and its journal) has a name of its own.
            ASSERT_EQ(files.size(), static_cast<size_t>(round));
            bool found = false;
            for (const auto& f : files) {
                if (ReadFile(f) == bytes) {
                    found = true;
                    EXPECT_EQ(ReadFile(f + "-wal"), journal);
                }
            }
            EXPECT_TRUE(found);
            EXPECT_FALSE(fs::exists(path));
            EXPECT_FALSE(fs::exists(path + "-wal"));
        }
        if (c.movedAside)
            ExpectAFreshStart(10);
    }
}

TEST_F(LocalGamesServiceTest, AKilledGameLosesNoReportedScore) {
    { OpenSignedIn(); }
    // Declared outside the lambdas because the first one opens the service and the second one
    // reports through it.
    std::unique_ptr<LocalGamesService> writer;
    int last = test::KillWriterAfter(
        60,
        [&] {
            writer = OpenLocalGamesService(path, TestCatalogue());
            writer->ActivateDefault();
            writer->SignIn(nullptr);
            writer->DeliverCallbacks();
            return true;
        },
        [&](int i) {
            // The score equals the step number, so the best score on file can be compared directly
            // with the last step.
            writer->ReportScore(i, "race", nullptr);
            writer->DeliverCallbacks();
        });
    ASSERT_GE(last, 60);
    auto s = OpenSignedIn();
    std::optional<int64_t> best = Load(*s, "race").playerScore;
    ASSERT_TRUE(best.has_value());
    // At least, not equal: a report may have reached the file just before the kill without being
    // counted in last.
    EXPECT_GE(*best, last);
}

// The reports of a batch (a run's two posts) reach the file in one commit: another reader
// sees none of them before its end and both after it; a batch with nothing in it writes nothing.
TEST_F(LocalGamesServiceTest, ABatchOfReportsIsOneCommit) {
    auto s = OpenSignedIn();
    auto count = [this] {
        sqlite3* db = nullptr;
        long long n = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM best_scores", -1, &st, nullptr) ==
                    SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return n;
    };
    s->BeginBatch();
    s->EndBatch();
    EXPECT_EQ(count(), 0);
    s->BeginBatch();
    EXPECT_TRUE(Report(*s, 5350, "race"));
    EXPECT_TRUE(Report(*s, 13, "stunt"));
    EXPECT_EQ(Load(*s, "race").playerScore, 5350);  // the service itself sees them at once
    EXPECT_EQ(count(), 0);
    s->EndBatch();
    EXPECT_EQ(count(), 2);
    s.reset();
    EXPECT_EQ(Load(*OpenSignedIn(), "stunt").playerScore, 13);
}

TEST_F(LocalGamesServiceTest, AMemoryServiceWorksWithoutAFile) {
    auto s = MakeMemoryLocalGamesService(TestCatalogue());
    ASSERT_TRUE(s->available());
    s->ActivateDefault();
    // A null callback is allowed: the sign-in still takes effect on delivery.
    s->SignIn(nullptr);
    s->DeliverCallbacks();
    EXPECT_TRUE(s->IsSignedIn());
    EXPECT_TRUE(Report(*s, 3, "race"));
    EXPECT_EQ(Load(*s, "race").playerScore, 3);
    // Without an engine a screen has nothing to be drawn in: the request does nothing.
    ASSERT_FALSE(Engine::HasCurrent());
    s->ShowLeaderboardsScreen();
    s->DeliverCallbacks();
    EXPECT_EQ(s->pendingCallbacks(), 0);
}

TEST(LocalGamesPathTest, TheFileLivesBesideThePreferenceStore) {
    EXPECT_EQ(LocalGamesPathBeside("/home/p/.local/share/gravel-peak-rally/prefs.sqlite"),
              "/home/p/.local/share/gravel-peak-rally/games.sqlite");
    EXPECT_EQ(LocalGamesPathBeside("/tmp/run/other.db"), "/tmp/run/games.sqlite");
    EXPECT_EQ(LocalGamesPathBeside("prefs.sqlite"), "games.sqlite");
    // When the preference store itself is named games.sqlite, the usual result would be that same
    // file. A suffix is added instead, so the two stores do not share one database.
    EXPECT_EQ(LocalGamesPathBeside("/tmp/run/games.sqlite"), "/tmp/run/games.sqlite.games");
}

}  // namespace
}  // namespace gpr::testing

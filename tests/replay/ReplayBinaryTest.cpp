// The game binary: a headless level run keeps its best run beside the store, and --replay
// prints the run's report line again without touching the store; bad files are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/replay/RunFile.h"
#include "platform/assets/TempFolder.h"

namespace gpr {
namespace {

struct Output {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the game with args, the user's folders pointed into tmp; a game that hangs is stopped
// after two minutes (status 124).
Output Game(const test::TempFolder& tmp, const std::string& args) {
    const std::string err = tmp.File("stderr.txt");
    const std::string cmd = "XDG_DATA_HOME='" + tmp.File("xdg") + "' HOME='" + tmp.File("home") +
                            "' timeout 120 '" GPR_GAME_BINARY "' " + args + " 2>'" + err + "'";
    Output o;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr)
        return o;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        o.out.append(buffer, n);
    int status = ::pclose(p);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = tmp.Read("stderr.txt");
    return o;
}

TEST(ReplayBinaryTest, ReplayPrintsTheSameReportAndLeavesTheStoreAlone) {
    test::TempFolder tmp;
    const std::string prefs = tmp.File("player/prefs.sqlite");
    Output run = Game(
        tmp, "--headless --autopilot --scene Level1 --seed 11 --report --prefs '" + prefs + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_NE(run.out.find("\"outcome\": \"finished\""), std::string::npos) << run.out;
    const std::string file = tmp.File("player/best-runs/level1.run");
    ASSERT_FALSE(tmp.Read("player/best-runs/level1.run").empty());

    const std::string before = tmp.Read("player/prefs.sqlite");
    Output replay = Game(tmp, "--replay '" + file + "' --prefs '" + prefs + "'");
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, run.out);
    EXPECT_EQ(tmp.Read("player/prefs.sqlite"), before);

    // A damaged copy is refused by name; nothing is printed and the store stays as it was.
    std::string bytes = tmp.Read("player/best-runs/level1.run");
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    tmp.Write("bad.run", bytes);
    Output bad = Game(tmp, "--replay '" + tmp.File("bad.run") + "' --prefs '" + prefs + "'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find(tmp.File("bad.run") + ": damaged or truncated"), std::string::npos)
        << bad.err;
    EXPECT_EQ(tmp.Read("player/prefs.sqlite"), before);
    tmp.Write("short.run", bytes.substr(0, 100));
    Output cut = Game(tmp, "--replay '" + tmp.File("short.run") + "' --prefs '" + prefs + "'");
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("short.run: damaged or truncated"), std::string::npos) << cut.err;
    Output both = Game(tmp, "--replay '" + file + "' --scene Level2");
    EXPECT_EQ(both.status, 2);

    // A run that claims another score (checksum made again) plays to the same truck: the
    // refusal names the field that differs, with both values.
    auto recorded = LoadRun(file);
    ASSERT_TRUE(recorded) << recorded.error();
    RecordedRun claimed = recorded.value();
    claimed.score += 12;
    tmp.Write("claimed.run", SerialiseRun(claimed));
    Output forged = Game(tmp, "--replay '" + tmp.File("claimed.run") + "' --prefs '" + prefs + "'");
    EXPECT_EQ(forged.status, 1);
    const std::string score = "score " + std::to_string(recorded.value().score) + ", recorded " +
                              std::to_string(claimed.score);
    EXPECT_NE(forged.err.find("came out differently from the recorded run: " + score + "\n"),
              std::string::npos)
        << forged.err;
}

// A pipe (or any file that is not a regular one) where the game keeps a store or its journal
// is refused before it is opened, with a message naming it, and left as it is: the level
// plays on to its end panel without saving, or signed out.
TEST(GameFilesBinaryTest, APipeWhereAStoreBelongsIsRefusedAndTheGamePlaysOn) {
    struct Case {
        const char* file;
        const char* message;  // what follows the pipe's name
    };
    for (const Case& c :
         {Case{"prefs.sqlite", " is not a regular file. The game runs on without saving."},
          Case{"prefs.sqlite-wal", " is not a regular file. The game runs on without saving."},
          Case{"games.sqlite", " is not a regular file. Playing signed out."},
          Case{"games.sqlite-wal", " is not a regular file. Playing signed out."}}) {
        SCOPED_TRACE(c.file);
        test::TempFolder tmp;
        const std::string pipe = tmp.File(std::string("player/") + c.file);
        std::filesystem::create_directories(tmp.File("player"));
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        Output run = Game(tmp, "--headless --autopilot --scene Level1 --seed 3 --report --prefs '" +
                                   tmp.File("player/prefs.sqlite") + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\"outcome\": \"finished\""), std::string::npos) << run.out;
        EXPECT_NE(run.err.find(pipe + c.message), std::string::npos) << run.err;
        EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    }
}

}  // namespace
}  // namespace gpr

#include "app/replay/RunRecorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "replay/ReplayTestRun.h"

namespace gpr {
namespace {

namespace fs = std::filesystem;

// The files beside the store whose names begin with prefix.
std::vector<std::string> Beside(const test::TempFolder& tmp, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(tmp.File("best-runs"))) {
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            out.push_back(e.path().filename().string());
    }
    return out;
}

// A best-run file that cannot be used is moved aside, byte for byte, under a name of its own,
// and the next run to reach its end panel is kept in its place (it could not be compared).
TEST(RunRecorderTest, AnUnusableBestRunIsMovedAsideAndTheNextRunIsKept) {
    const test::RecordedLevelRun& shared = test::SharedLevel1Run();
    ASSERT_TRUE(shared.run);
    const std::string good = SerialiseRun(*shared.run);
    RecordedRun otherLevel = *shared.run;
    otherLevel.level = 2;
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
    std::string version = good;
    version[8] = 2;  // the format version follows the 8-byte mark
    for (const Case& c :
         {Case{"one flipped byte", flipped, "damaged or truncated"},
          Case{"another format version", version, "format version 2"},
          Case{"another level's run", SerialiseRun(otherLevel), "holds a run of level 2"}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder tmp;
        const std::string prefs = tmp.File("prefs.sqlite");
        tmp.Write("best-runs/level1.run", c.bytes);
        LogCapture log;
        auto rec = test::RecordLevel(1, 7, prefs);
        ASSERT_TRUE(rec.run);
        EXPECT_TRUE(rec.stored);
        auto kept = LoadRun(BestRunPath(prefs, 1));
        ASSERT_TRUE(kept) << kept.error();
        EXPECT_EQ(SerialiseRun(kept.value()), SerialiseRun(*rec.run));
        const std::vector<std::string> aside = Beside(tmp, "level1.run.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(tmp.Read("best-runs/" + aside[0]), c.bytes);
        EXPECT_EQ(log.Count(LogLevel::Warning, c.why), 1);
        EXPECT_EQ(log.Count(LogLevel::Warning, "moved to " + tmp.File("best-runs/" + aside[0])), 1);
    }
}

// A pipe where the best run belongs is neither read (that would block) nor replaced.
TEST(RunRecorderTest, ABestRunThatIsNotARegularFileIsLeftAlone) {
    test::TempFolder tmp;
    const std::string prefs = tmp.File("prefs.sqlite");
    fs::create_directories(tmp.File("best-runs"));
    const std::string path = BestRunPath(prefs, 1);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    LogCapture log;
    auto rec = test::RecordLevel(1, 7, prefs);
    ASSERT_TRUE(rec.run);
    EXPECT_FALSE(rec.stored);
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_EQ(log.Count(LogLevel::Warning, path + " is not a regular file"), 1);
    EXPECT_EQ(Beside(tmp, "level1.run.").size(), 0u);
}

// The process id of a child that has ended.
pid_t EndedProcess() {
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A kill in the middle of a best-run save leaves its temporary file; the game's start removes
// those of its own saves whose process is gone, and nothing else.
TEST(RunRecorderTest, TheStartRemovesTemporariesOfKilledSaves) {
    test::TempFolder tmp;
    const std::string dead = std::to_string(EndedProcess());
    const std::string live = std::to_string(::getppid());
    for (const std::string& name : std::vector<std::string>{
             "level1.run.tmp-" + dead + "-0", "level10.run.tmp-" + dead + "-3",
             "level4.run.tmp-" + live + "-1", "notes.txt.tmp-" + dead + "-0", "level1.run"})
        tmp.Write("best-runs/" + name, "x");
    RunRecorder recorder(tmp.File("prefs.sqlite"), "");
    std::vector<std::string> left = Beside(tmp, "");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"level1.run", "level4.run.tmp-" + live + "-1",
                                              "notes.txt.tmp-" + dead + "-0"}));
}

}  // namespace
}  // namespace gpr

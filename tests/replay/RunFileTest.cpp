#include "app/replay/RunFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>

#include "platform/assets/TempFolder.h"

namespace gpr {
namespace {

RecordedRun SampleRun() {
    RecordedRun r;
    r.level = 3;
    r.car = 2;
    r.seed = 12345;
    r.assets = {11, 22, 33};
    r.loadedFlag = 7;
    r.screenWidth = 1024;
    r.screenHeight = 600;
    r.clocks = {12.5, 13.25, 0.0125, 1.0f, 90};
    r.builtInFrame = true;
    r.frames = {{1 / 60.0f, 0, 1}, {1 / 30.0f, 1, 0}, {0.1f, -1, 2}};
    r.actions = {{RunAction::Gas, 1}, {RunAction::Pausing, 0}, {RunAction::Resume, 0}};
    r.ghostInterval = 0.05f;
    r.ghostBodies = 2;
    r.ghost = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    r.outcome = RunOutcome::Crashed;
    r.score = 420;
    r.time = 17.25f;
    r.backFlips = 2;
    r.frontFlips = 1;
    r.truckHash = 0xfeedbeefcafef00dull;
    return r;
}

// Every field comes back as written, through a file saved by temporary file and rename.
TEST(RunFileTest, SavedRunReadsBackField_for_field) {
    test::TempFolder tmp;
    const RecordedRun a = SampleRun();
    const std::string path = tmp.File("runs/level3.run");
    ASSERT_TRUE(SaveRun(a, path).ok());
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{"runs"});  // no temporary file left
    auto loaded = LoadRun(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const RecordedRun& b = loaded.value();
    EXPECT_EQ(SerialiseRun(b), SerialiseRun(a));
    EXPECT_EQ(b.level, 3);
    EXPECT_EQ(b.car, 2);
    EXPECT_EQ(b.seed, 12345u);
    EXPECT_EQ(b.assets.terrain, 22u);
    EXPECT_EQ(b.clocks.accumulator, 0.0125);
    EXPECT_EQ(b.clocks.frameCount, 90);
    EXPECT_TRUE(b.builtInFrame);
    ASSERT_EQ(b.frames.size(), 3u);
    EXPECT_EQ(b.frames[2].axis, -1);
    EXPECT_EQ(b.frames[2].actionCount, 2);
    ASSERT_EQ(b.actions.size(), 3u);
    EXPECT_EQ(b.actions[2].action, RunAction::Resume);
    EXPECT_EQ(b.actions[0].input, 1);
    EXPECT_EQ(b.ghost[3].angle, 12.0f);
    EXPECT_EQ(b.outcome, RunOutcome::Crashed);
    EXPECT_EQ(b.time, 17.25f);
    EXPECT_EQ(b.truckHash, 0xfeedbeefcafef00dull);
}

// A truncated, damaged or foreign file is refused with a message naming it, whatever byte
// is cut or changed.
TEST(RunFileTest, TruncatedDamagedAndForeignFilesAreRefused) {
    const std::string good = SerialiseRun(SampleRun());
    ASSERT_TRUE(ParseRun(good, "good.run").ok());
    // Starts at 0, the empty file, and stops one byte short of the whole, which was just shown to
    // parse.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        auto r = ParseRun(good.substr(0, cut), "cut.run");
        ASSERT_FALSE(r.ok()) << "cut at " << cut;
        EXPECT_NE(r.error().find("cut.run: "), std::string::npos);
    }
    for (size_t at = 0; at < good.size(); ++at) {
        std::string bad = good;
        // The XOR flips a single bit, so the byte is certain to differ from the original. Many
        // such changes give believable values, for instance a score of 420 becoming 388, so range
        // checks alone could not pass this loop.
        bad[at] = static_cast<char>(bad[at] ^ 0x20);
        EXPECT_FALSE(ParseRun(bad, "bad.run").ok()) << "byte " << at;
    }
    auto text = ParseRun("{\"level\": 1}", "text.run");
    ASSERT_FALSE(text.ok());
    EXPECT_NE(text.error().find("not a run file"), std::string::npos);
    EXPECT_FALSE(LoadRun("/nonexistent/folder/level1.run").ok());
}

// Well-formed files with values out of range (written by another program, or another
// version) are refused by field; a newer format version is named as such.
TEST(RunFileTest, OutOfRangeFieldsAreNamed) {
    struct Case {
        const char* name;
        void (*mutate)(RecordedRun&);
        const char* message;
    };
    const Case cases[] = {
        {"level", [](RecordedRun& r) { r.level = 0; }, "level 0 out of range"},
        {"car", [](RecordedRun& r) { r.car = -2; }, "car -2 out of range"},
        {"screen", [](RecordedRun& r) { r.screenWidth = 5; }, "screen size"},
        {"clock", [](RecordedRun& r) { r.clocks.accumulator = -1; }, "clocks"},
        {"dt", [](RecordedRun& r) { r.frames[1].dt = 1e9f; }, "frame 1: length"},
        {"nan dt", [](RecordedRun& r) { r.frames[0].dt = std::nanf(""); }, "frame 0: length"},
        {"axis", [](RecordedRun& r) { r.frames[0].axis = 3; }, "frame 0: axis"},
        {"count", [](RecordedRun& r) { r.frames[0].actionCount = 2; }, "frames name 4 actions"},
        {"action", [](RecordedRun& r) { r.actions[0].action = static_cast<RunAction>(99); },
         "unknown code 99"},
        {"ghost", [](RecordedRun& r) { r.ghost[1].x = std::nanf(""); }, "ghost pose 1"},
        {"interval", [](RecordedRun& r) { r.ghostInterval = 0; }, "ghost interval"},
        {"flips", [](RecordedRun& r) { r.backFlips = -1; }, "result out of range"},
        {"time", [](RecordedRun& r) { r.time = -5.0f; }, "result out of range"},
        {"outcome", [](RecordedRun& r) { r.outcome = static_cast<RunOutcome>(3); },
         "outcome out of range"},
        // Each frame within its bound, together far longer than a level can take: refused
        // before anything is played.
        {"long",
         [](RecordedRun& r) {
             r.frames.resize(400);
             for (RunFrame& f : r.frames)
                 f.dt = 10.0f;
         },
         "the frames last 4000 s, more than the 3600 s a run may"},
    };
    for (const Case& c : cases) {
        RecordedRun run = SampleRun();
        c.mutate(run);
        auto r = ParseRun(SerialiseRun(run), "x.run");
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error().find(c.message), std::string::npos) << c.name << ": " << r.error();
    }
    std::string newer = SerialiseRun(SampleRun());
    const uint32_t version = kRunFileVersion + 1;
    std::memcpy(newer.data() + 8, &version, sizeof version);
    auto r = ParseRun(newer, "newer.run");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("format version 2"), std::string::npos) << r.error();
}

// A change to any of the level's files or to the car file shows in its hash.
TEST(RunFileTest, AssetHashesFollowEveryFile) {
    test::TempFolder tmp;
    for (const char* f : {"level.json", "terrain.json", "spline.json", "prefabs.json"})
        tmp.Write(std::string("level/") + f, std::string("{\"") + f + "\": 1}");
    tmp.Write("cars/car1.json", "{\"carID\": 1}");
    const RunAssets base = HashRunAssets(tmp.File("level"), tmp.File("cars"), 1);
    RecordedRun run;
    run.assets = base;
    EXPECT_EQ(RunAssetsMismatch(run, base), "");
    struct Case {
        const char* file;
        const char* names;
    };
    // Terrain, spline and prefabs share one hash, so a change to any of the three is reported as
    // terrain assets.
    for (const Case& c :
         {Case{"level/level.json", "level file"}, Case{"level/terrain.json", "terrain assets"},
          Case{"level/spline.json", "terrain assets"}, Case{"level/prefabs.json", "terrain assets"},
          Case{"cars/car1.json", "car file"}}) {
        const std::string before = tmp.Read(c.file);
        // A trailing space leaves the JSON meaning the same, so the hash must follow the file's
        // bytes and not its parsed content.
        tmp.Write(c.file, before + " ");
        std::string why =
            RunAssetsMismatch(run, HashRunAssets(tmp.File("level"), tmp.File("cars"), 1));
        EXPECT_NE(why.find(c.names), std::string::npos) << c.file << ": " << why;
        // Put back before the next case, otherwise the next mismatch would also include this file.
        tmp.Write(c.file, before);
    }
    // There is no car2.json in the folder, so hashing a car without a file must still return, and
    // with a different value.
    EXPECT_NE(HashRunAssets(tmp.File("level"), tmp.File("cars"), 2).car, base.car);
}

// A pipe where a car file belongs hashes as a missing file, at once: the level's start hashes
// the car the store names, which the car list may have refused. Hashed in a child process, so
// a read that blocks fails the test instead of stopping it.
TEST(RunFileTest, APipeHashesAsAMissingFileWithoutBeingRead) {
    test::TempFolder tmp;
    tmp.Write("level/level.json", "{}");
    tmp.Write("cars/car0.json", "{}");
    const uint64_t missing = HashRunAssets(tmp.File("level"), tmp.File("cars"), 3).car;
    ASSERT_EQ(::mkfifo(tmp.File("cars/car3.json").c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const bool same = HashRunAssets(tmp.File("level"), tmp.File("cars"), 3).car == missing;
        ::_exit(same ? 0 : 1);
    }
    int status = -1;
    for (int i = 0; i < 200 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        ::usleep(50000);
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "hashing the pipe did not end within 10 s";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The best run: a finish beats a crash, then the higher score, then the quicker time.
TEST(RunFileTest, BetterRunOrder) {
    auto run = [](RunOutcome outcome, int score, float time) {
        RecordedRun r;
        r.outcome = outcome;
        r.score = score;
        r.time = time;
        return r;
    };
    EXPECT_TRUE(BetterRun(run(RunOutcome::Finished, 10, 50), run(RunOutcome::Crashed, 900, 5)));
    EXPECT_FALSE(BetterRun(run(RunOutcome::Crashed, 900, 5), run(RunOutcome::Finished, 10, 50)));
    EXPECT_TRUE(BetterRun(run(RunOutcome::Finished, 11, 50), run(RunOutcome::Finished, 10, 40)));
    EXPECT_TRUE(BetterRun(run(RunOutcome::Finished, 10, 39), run(RunOutcome::Finished, 10, 40)));
    EXPECT_FALSE(BetterRun(run(RunOutcome::Finished, 10, 40), run(RunOutcome::Finished, 10, 40)));
    EXPECT_EQ(BestRunPath("/a/b/prefs.sqlite", 4), "/a/b/best-runs/level4.run");
}

}  // namespace
}  // namespace gpr

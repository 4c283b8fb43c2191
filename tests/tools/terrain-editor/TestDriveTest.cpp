/*
 * Launches a game through TestDrive, usually a fake one that reports what it was given, and
 * compares the report, the ending text and the files on disk with what is expected. The fixture
 * builds a level folder from the editable assets and opens it as a document; a test may edit it in
 * memory, then calls Start and Wait. The child process inherits environment and standard output,
 * so both are set before Start, and a report is read after Wait.
 */
#include "TestDrive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "EditorTestFolder.h"
#include "TerrainDocument.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "terrain/runtime/EditableTerrainGenerator.h"

namespace gpr {
namespace {

using test::EditorTestFolder;
using test::ReadFile;
using test::TempFolder;

const std::string kFakeGame = std::string(GPR_BINARY_DIR) + "/tests/tools/terrain-editor/fake_game";

class TestDriveTest : public ::testing::Test {
  protected:
    // The child process inherits these variables. TearDown does not clear GPR_FAKE_GAME_EXIT, so
    // unsetting it here keeps the status 2 of one test from reaching the next in the same run.
    void SetUp() override {
        ::setenv("GPR_FAKE_GAME_OUT", scratch.File("game.txt").c_str(), 1);
        ::unsetenv("GPR_FAKE_GAME_EXIT");
        // A level folder: the level's own file beside the terrain assets.
        const std::string level = files.File("levels/level3");
        std::filesystem::create_directories(level);
        for (const char* f : {"terrain.json", "spline.json", "prefabs.json"})
            std::filesystem::copy(files.Editable() + "/" + f, level + "/" + f);
        files.Write("levels/level3/level.json", "{\"levelLength\": 60}\n");
        auto opened = TerrainDocument::Open(level);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests may
        // use doc without a null check.
        ASSERT_TRUE(opened.ok()) << opened.error();
        doc = std::move(opened).value();
    }
    void TearDown() override {
        doc.reset();
        ::unsetenv("GPR_FAKE_GAME_OUT");
    }

    Engine engine;
    EditorTestFolder files;
    TempFolder scratch;
    std::unique_ptr<TerrainDocument> doc;
};

// The game gets an argument vector (no shell) naming the level scene and a fresh folder that
// holds the level file and the edited assets as they are now; the folder goes afterwards.
TEST_F(TestDriveTest, StartsTheLevelFromTheEditedAssets) {
    // The edit stays unsaved, so the spline in memory differs from spline.json on disk and the
    // report can show which one the game was given.
    ASSERT_TRUE(doc->SetControlPoint(3, {7.0f, 2.0f}).ok());
    EXPECT_EQ(LevelNumberOfFolder(doc->folder()), 3);
    TestDrive drive(scratch.File("player/prefs.sqlite"));
    Status started = drive.Start(*doc, kFakeGame, LevelNumberOfFolder(doc->folder()));
    ASSERT_TRUE(started.ok()) << started.error();
    const std::string folder = drive.folder();
    const std::string store = drive.store();
    EXPECT_EQ(drive.arguments(),
              (std::vector<std::string>{kFakeGame, "--scene", "Level3", "--level-dir", folder,
                                        "--prefs", store}));
    EXPECT_EQ(drive.storeNote(), "a fresh store (you have none yet)");
    EXPECT_FALSE(drive.Start(*doc, kFakeGame, 3).ok()) << "one drive at a time";
    std::optional<std::string> ended = drive.Wait();
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, "test drive ended");
    EXPECT_FALSE(drive.running());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(std::filesystem::exists(store));

    // The report lists the arguments one per line, then the files in name order, each under a ==
    // heading. texts[1] is the spline and texts[2] the prefabs, taken from memory; terrain.json
    // can come from disk because moving a control point leaves it unchanged.
    const std::string expected =
        kFakeGame + "\n--scene\nLevel3\n--level-dir\n" + folder + "\n" + "--prefs\n" + store +
        "\n" + "== level.json\n{\"levelLength\": 60}\n" + "== prefabs.json\n" +
        doc->state().texts[2] + "== spline.json\n" + doc->state().texts[1] + "== terrain.json\n" +
        ReadFile(doc->folder() + "/terrain.json");
    EXPECT_EQ(ReadFile(scratch.File("game.txt")), expected);
    EXPECT_TRUE(doc->modified()) << "a test drive saves nothing";
}

// The game plays on a copy of the player's store (its settings, scores and the level's ghost
// apply) inside the drive's folder; the player's own files are only read.
TEST_F(TestDriveTest, TheDriveRunsOnACopyOfThePlayersStore) {
    const std::string player = scratch.File("player/prefs.sqlite");
    {
        auto opened = OpenSqlitePrefsStore(player);
        ASSERT_TRUE(opened.ok()) << opened.error();
        opened.value()->SetInt("HighScore3", 100);
        opened.value()->SetFloat("SfxVolume", 0.8f);
    }
    scratch.Write("player/best-runs/level3.run", "the ghost");
    // SQLite may keep recent writes in the -wal file beside the database, so comparing the main
    // file alone could miss a change.
    auto held = [&] { return ReadFile(player) + ReadFile(player + "-wal"); };
    const std::string before = held();
    TestDrive drive(player);
    ASSERT_TRUE(drive.Start(*doc, kFakeGame, 3).ok());
    EXPECT_EQ(drive.storeNote(), "a copy of your store");
    // rfind with start 0 matches at the beginning or not at all, so 0 means the store's path
    // starts with the parent of the drive's folder.
    EXPECT_EQ(drive.store().rfind(std::filesystem::path(drive.folder()).parent_path().string(), 0),
              0u);
    {
        auto copy = OpenSqlitePrefsStore(drive.store());
        ASSERT_TRUE(copy.ok()) << copy.error();
        EXPECT_EQ(copy.value()->GetInt("HighScore3"), 100);
        EXPECT_EQ(copy.value()->GetFloat("SfxVolume"), 0.8f);
        copy.value()->SetInt("HighScore3", 900);  // what the drive's game may do
    }
    EXPECT_EQ(ReadFile(std::filesystem::path(drive.store()).parent_path().string() +
                       "/best-runs/level3.run"),
              "the ghost");
    ASSERT_TRUE(drive.Wait().has_value());
    // The bytes are compared before the next line opens the store again, since opening a database
    // can itself touch its files.
    EXPECT_EQ(held(), before);
    EXPECT_EQ(OpenSqlitePrefsStore(player).value()->GetInt("HighScore3"), 100);
}

TEST_F(TestDriveTest, SaysWhyItCannotStartAndHowTheGameEnded) {
    TestDrive drive;
    Status noLevel = drive.Start(*doc, kFakeGame, 0);
    ASSERT_FALSE(noLevel.ok());
    EXPECT_EQ(noLevel.error().rfind("the test drive needs a level number 1 to 10", 0), 0u);
    Status noGame = drive.Start(*doc, scratch.File("no-game"), 3);
    ASSERT_FALSE(noGame.ok());
    EXPECT_NE(noGame.error().find(scratch.File("no-game") + " is not executable"),
              std::string::npos)
        << noGame.error();
    EXPECT_TRUE(drive.folder().empty());

    ::setenv("GPR_FAKE_GAME_EXIT", "2", 1);
    ASSERT_TRUE(drive.Start(*doc, kFakeGame, 3).ok());
    std::optional<std::string> ended = drive.Wait();
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, "test drive: the game exited with status 2");
    // An ending is reported once: Wait has already returned it, so Poll has nothing left to tell.
    EXPECT_FALSE(drive.Poll().has_value());
}

// Sends this process's standard output to a file while it lives: a game started meanwhile
// inherits it, so its report lands there.
class StdoutToFile {
  public:
    // Flushing first sends text already buffered to the old output instead of the file. Descriptor
    // 1 is replaced because a child process inherits descriptors, not streams; the duplicate made
    // by dup2 does not carry O_CLOEXEC, so it survives into the game.
    explicit StdoutToFile(const std::string& path) {
        std::fflush(stdout);
        saved_ = ::dup(1);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0) << path;
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::close(fd);
        }
    }
    // Text printed during the redirection is flushed while descriptor 1 still points at the file;
    // after dup2 it would land in the normal output.
    ~StdoutToFile() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    StdoutToFile(const StdoutToFile&) = delete;
    StdoutToFile& operator=(const StdoutToFile&) = delete;

  private:
    int saved_ = -1;
};

// The real game drives a shipped level from the editor's assets: as shipped the autopilot
// finishes it; with a wall raised near the start it never does, so the game built its ground
// from the edited spline and not from its own copy of the level.
TEST(TestDriveLevelTest, TheGameDrivesTheEditedLevel) {
    Engine engine;
    TempFolder files;
    const std::string level = files.File("levels/level1");
    std::filesystem::create_directories(files.File("levels"));
    std::filesystem::copy(std::string(GPR_DATA_DIR) + "/levels/level1", level,
                          std::filesystem::copy_options::recursive);
    auto opened = TerrainDocument::Open(level);
    ASSERT_TRUE(opened.ok()) << opened.error();
    std::unique_ptr<TerrainDocument> doc = std::move(opened).value();
    // The message is evaluated only on failure, so front() is not reached when the document was
    // built and the list may be empty.
    ASSERT_TRUE(doc->built()) << doc->LoadErrors().front();
    const std::string game = FindGameBinary("");
    ASSERT_FALSE(game.empty());
    const std::vector<std::string> autopilot{"--headless", "--autopilot", "--seed", "1",
                                             "--report",   "--frames",    "4000"};
    const std::string player = files.File("player/prefs.sqlite");
    // Only the launch is redirected: the game keeps the descriptor it inherited, while this
    // process gets its output back before Wait. The file is truncated on each call, so the second
    // report holds nothing of the first.
    auto drive = [&] {
        TestDrive drive(player);
        const std::string out = files.File("game-out.txt");
        {
            StdoutToFile redirect(out);
            Status started = drive.Start(*doc, game, LevelNumberOfFolder(level), autopilot);
            EXPECT_TRUE(started.ok()) << started.error();
        }
        std::optional<std::string> ended = drive.Wait();
        EXPECT_EQ(ended.value_or("not started"), "test drive ended");
        return ReadFile(out);
    };

    const std::string shipped = drive();
    EXPECT_NE(shipped.find("\"outcome\": \"finished\""), std::string::npos) << shipped;

    const Vector3 junction = doc->editable()->GetControlPoint(3);
    ASSERT_TRUE(doc->SetControlPoint(3, {junction.x, junction.y + 40.0f}).ok());
    const std::string walled = drive();
    // Without this check an empty report would pass the next one, which looks for a missing text.
    EXPECT_NE(walled.find("\"level\": 1"), std::string::npos) << walled;
    EXPECT_EQ(walled.find("\"outcome\": \"finished\""), std::string::npos) << walled;
    EXPECT_EQ(ReadFile(level + "/spline.json"),
              ReadFile(std::string(GPR_DATA_DIR) + "/levels/level1/spline.json"))
        << "a test drive saves nothing";
    EXPECT_FALSE(std::filesystem::exists(files.File("player")))
        << "the finished drive's score went to the player's store";
}

TEST(TestDriveNames, LevelNumbersAndTheGameBinary) {
    struct Case {
        const char* folder;
        int level;
    };
    // 0 stands for no level: the number must lie in 1 to 10 and end the folder name, so level11
    // and level3b both give 0, while a trailing slash as in level10/ is accepted.
    for (const Case& c :
         {Case{"data/levels/level1", 1}, Case{"data/levels/level10/", 10}, Case{"level7", 7},
          Case{"data/levels/level0", 0}, Case{"data/levels/level11", 0},
          Case{"data/levels/level3b", 0}, Case{"data/terrain/editable", 0}, Case{"levels", 0}})
        EXPECT_EQ(LevelNumberOfFolder(c.folder), c.level) << c.folder;
    EXPECT_EQ(FindGameBinary(kFakeGame), kFakeGame);
    EXPECT_EQ(FindGameBinary("/no/such/game"), "");
    // Built beside the game in this build tree, the editor finds it there.
    EXPECT_EQ(std::filesystem::path(FindGameBinary("")).filename(), "gravel-peak-rally");
}

}  // namespace
}  // namespace gpr

#include "TestDrive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "EditorTestFolder.h"
#include "TerrainDocument.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

using test::EditorTestFolder;
using test::ReadFile;
using test::TempFolder;

const std::string kFakeGame = std::string(GPR_BINARY_DIR) + "/tests/tools/terrain-editor/fake_game";

class TestDriveTest : public ::testing::Test {
  protected:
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
    ASSERT_TRUE(doc->SetControlPoint(3, {7.0f, 2.0f}).ok());
    EXPECT_EQ(LevelNumberOfFolder(doc->folder()), 3);
    TestDrive drive;
    Status started = drive.Start(*doc, kFakeGame, LevelNumberOfFolder(doc->folder()));
    ASSERT_TRUE(started.ok()) << started.error();
    const std::string folder = drive.folder();
    EXPECT_EQ(drive.arguments(),
              (std::vector<std::string>{kFakeGame, "--scene", "Level3", "--level-dir", folder}));
    EXPECT_FALSE(drive.Start(*doc, kFakeGame, 3).ok()) << "one drive at a time";
    std::optional<std::string> ended = drive.Wait();
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, "test drive ended");
    EXPECT_FALSE(drive.running());
    EXPECT_FALSE(std::filesystem::exists(folder));

    const std::string expected = kFakeGame + "\n--scene\nLevel3\n--level-dir\n" + folder + "\n" +
                                 "== level.json\n{\"levelLength\": 60}\n" + "== prefabs.json\n" +
                                 doc->state().texts[2] + "== spline.json\n" +
                                 doc->state().texts[1] + "== terrain.json\n" +
                                 ReadFile(doc->folder() + "/terrain.json");
    EXPECT_EQ(ReadFile(scratch.File("game.txt")), expected);
    EXPECT_TRUE(doc->modified()) << "a test drive saves nothing";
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
    EXPECT_FALSE(drive.Poll().has_value());
}

TEST(TestDriveNames, LevelNumbersAndTheGameBinary) {
    struct Case {
        const char* folder;
        int level;
    };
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

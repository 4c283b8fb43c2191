#include "app/ScriptDriver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "app/content/MenuScene.h"
#include "app/content/TerrainContent.h"
#include "app/formats/CarFile.h"
#include "platform/assets/TempFolder.h"
#include "platform/prefs/Prefs.h"
#include "save/PrefKeys.h"
#include "vehicle/CarController.h"

namespace gpr::testing {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptCommand::Kind;

TEST(ScriptParseTest, EveryCommandReadsWithItsLine) {
    auto parsed = ParseUiScript(
        "# a comment\n\nclick PlayButton\npress GasButton\nrelease GasButton\n"
        "drag CarChooser -150 0 0.1\nwait 0.5\nwait 2 seconds\nwait 30 frames\nquit\n",
        "s.txt");
    ASSERT_TRUE(parsed) << parsed.error();
    const auto& c = parsed.value();
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[0].kind, Kind::Click);
    EXPECT_EQ(c[0].target, "PlayButton");
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].kind, Kind::Press);
    EXPECT_EQ(c[2].kind, Kind::Release);
    EXPECT_EQ(c[3].kind, Kind::Drag);
    EXPECT_EQ(c[3].distance, Vector2(-150, 0));
    EXPECT_FLOAT_EQ(c[3].seconds, 0.1f);
    EXPECT_EQ(c[4].kind, Kind::WaitSeconds);
    EXPECT_FLOAT_EQ(c[4].seconds, 0.5f);
    EXPECT_EQ(c[5].kind, Kind::WaitSeconds);
    EXPECT_EQ(c[6].kind, Kind::WaitFrames);
    EXPECT_EQ(c[6].frames, 30);
    EXPECT_EQ(c[7].kind, Kind::Quit);
    EXPECT_EQ(c[7].line, 10);
}

TEST(ScriptParseTest, ABadLineIsNamedWithItsNumber) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case{"click A\njump B\n", "s.txt:2: unknown command 'jump'"},
             Case{"wait abc\n", "s.txt:1: wait: seconds must be a number"},
             Case{"wait -1\n", "s.txt:1: wait: seconds must be a number"},
             Case{"wait nan\n", "s.txt:1: wait: seconds must be a number"},
             Case{"wait 1e9\n", "s.txt:1: wait: seconds must be a number"},
             Case{"\n\nwait 2.5 frames\n", "s.txt:3: wait: frames must be a whole number"},
             Case{"wait 3 hours\n", "s.txt:1: wait needs"},
             Case{"click\n", "s.txt:1: click needs one object name"},
             Case{"click A B\n", "s.txt:1: click needs one object name"},
             Case{"drag A 10 0\n", "s.txt:1: drag needs"},
             Case{"drag A x 0 1\n", "s.txt:1: drag: DX and DY"},
             Case{"drag A 1 0 -2\n", "s.txt:1: drag: SECONDS"},
             Case{"quit now\n", "s.txt:1: quit takes nothing"},
         }) {
        auto parsed = ParseUiScript(c.text, "s.txt");
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.error().rfind(c.message, 0), 0u) << parsed.error();
    }
}

TEST(ScriptParseTest, AnUnreadableFileIsNamed) {
    auto loaded = LoadUiScript("/nonexistent/folder/script.txt");
    ASSERT_FALSE(loaded);
    // No line to name: the file and the reason, without a line number.
    EXPECT_EQ(loaded.error(),
              "/nonexistent/folder/script.txt: cannot open file: No such file or directory");
    // A folder and a pipe are refused at once (reading a pipe would wait for a writer).
    const test::TempFolder tmp;
    const std::string pipe = tmp.File("script.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {tmp.path(), pipe}) {
        auto refused = LoadUiScript(path);
        ASSERT_FALSE(refused) << path;
        EXPECT_EQ(refused.error(), path + ": is not a regular file");
    }
}

class ScriptDriverTest : public GameScenesTest {
  protected:
    // Runs the script from the menu until it has finished (at most maxFrames), noting every
    // scene that was active on the way.
    ScriptDriver& Run(const std::string& text, int maxFrames = 60 * 60) {
        auto parsed = ParseUiScript(text, "test.script");
        EXPECT_TRUE(parsed) << parsed.error();
        driver = &engine->AddSystem(
            std::make_unique<ScriptDriver>(std::move(parsed).value(), "test.script"));
        engine->LoadSceneNow(kMainMenuScene);
        for (int i = 0; i < maxFrames && !driver->finished(); ++i) {
            Frames(1);
            const std::string scene = SceneManager::GetActiveScene().name;
            if (visited.empty() || visited.back() != scene)
                visited.push_back(scene);
            if (auto* car = engine->FindSingle<CarController>(); car && drove.empty())
                drove = car->transform().parent()->sceneObject().name;
        }
        return *driver;
    }

    ScriptDriver* driver = nullptr;
    std::vector<std::string> visited;
    std::string drove;  // the truck of the first level entered
};

// The player's road: car 2 on the chooser, bought on PLAY, the level menu, level 1, its pause
// menu, back.
constexpr const char* kMenuToLevelAndBack =
    "wait 5 frames\n"
    "click NextCarButton\n"
    "wait 0.6\n"
    "click NextCarButton\n"
    "wait 0.6\n"
    "click PlayButton\n"
    "wait 0.5\n"
    "click CarOfferBuyButton\n"
    "wait 0.5\n"
    "click Level1Button\n"
    "wait 2\n"
    "click PauseButton\n"
    "wait 0.5\n"
    "click MenuButton\n"
    "wait 1\n";

TEST_F(ScriptDriverTest, FromTheMenuToLevelOneAndBackThroughThePlayersControls) {
    constexpr int kCoins = 100000000;
    save::keys::Coins.Set(kCoins);
    ScriptDriver& d = Run(kMenuToLevelAndBack);
    EXPECT_TRUE(d.finished());
    EXPECT_EQ(d.error(), "");
    EXPECT_EQ(visited, (std::vector<std::string>{kMainMenuScene, "Level1", kMainMenuScene}));
    EXPECT_EQ(save::keys::CarID.Get(), 2);
    EXPECT_EQ(save::keys::CarOwned(2).Get(), save::kOwned);
    EXPECT_LT(save::keys::Coins.Get(), kCoins);
    EXPECT_EQ(drove, LoadCarSpecs(DataFolder() + "/cars")[2]->name + "(Clone)");
    EXPECT_EQ(save::keys::FirstRun.Get(), "True");
    EXPECT_EQ(save::keys::LevelProgress(1).Get(), save::kUnlocked);
    // Entered once: the double load left the flag at its playing value.
    EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedPlaying);
    // Left through the pause menu: the menu runs unpaused at normal speed.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_NE(SceneObject::Find("MenuMusic(Clone)"), nullptr);
    EXPECT_EQ(SceneObject::Find("LevelMusic(Clone)"), nullptr);
}

TEST_F(ScriptDriverTest, AQuickDragSwipesTheChooserOnePage) {
    ScriptDriver& d = Run("wait 5 frames\ndrag CarChooser -150 0 0.1\nwait 1\n");
    EXPECT_EQ(d.error(), "");
    EXPECT_EQ(save::keys::CarID.Get(), 1);
}

TEST_F(ScriptDriverTest, ALockedLevelButtonStartsNothing) {
    ScriptDriver& d = Run("click PlayButton\nwait 0.5\nclick Level4Button\nwait 1\n");
    EXPECT_EQ(d.error(), "");
    EXPECT_EQ(visited, (std::vector<std::string>{kMainMenuScene}));
}

TEST_F(ScriptDriverTest, RuntimeFailuresNameTheLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& c : {
             Case{"wait 2 frames\nclick NoSuchButton\n",
                  "test.script:2: no widget named NoSuchButton appeared within 10 s"},
             // Hidden behind the car menu until the level menu opens.
             Case{"click Level1Button\n",
                  "test.script:1: no widget named Level1Button appeared within 10 s"},
             Case{"release PlayButton\n", "test.script:1: release PlayButton: it was not pressed"},
         }) {
        SCOPED_TRACE(c.script);
        ScriptDriver& d = Run(c.script, 60 * 12);
        EXPECT_TRUE(d.finished());
        EXPECT_EQ(d.error(), c.error);
        Application::ResetQuit();
    }
}

struct GameRun {
    int status = -1;  // exit status, -1 when the game did not exit by itself
    std::string output;
};

// Runs the game binary with these arguments (already quoted).
GameRun RunGame(const std::string& args) {
    const std::string command =
        std::string("ALSOFT_DRIVERS=null '") + GPR_GAME_BINARY + "' " + args + " 2>&1";
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

// Runs the game binary headless on its own store in dir with the script file.
GameRun RunGameWithScript(const fs::path& dir, const fs::path& script, const std::string& args) {
    return RunGame("--headless " + args + " --prefs '" + (dir / "prefs.sqlite").string() +
                   "' --script '" + script.string() + "'");
}

// The binary with a bad script: one message naming the line, exit status 2.
TEST(ScriptBinaryTest, ABadScriptStopsTheGameWithStatusTwo) {
    const test::TempFolder tmp;
    const fs::path dir = tmp.path();
    struct Case {
        std::string script;  // empty: no such file
        const char* message;
    };
    for (const Case& c : {Case{"wait 1 frames\nfly away\n", ":2: unknown command 'fly'"},
                          Case{"wait 2 frames\nclick Nothing\n", ":2: no widget named Nothing"},
                          Case{"", ": cannot open file: No such file or directory"}}) {
        const fs::path script = dir / "bad.script";
        fs::remove(script);
        if (!c.script.empty())
            std::ofstream(script) << c.script;
        const GameRun run = RunGameWithScript(dir, script, "--frames 900");
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(script.string() + c.message), std::string::npos) << run.output;
    }
}

// A headless scripted run goes on past the end panel: the script retries from it and the
// report is the fresh run's, not the given-up one's.
TEST(ScriptBinaryTest, AHeadlessScriptGoesOnPastTheEndPanel) {
    const test::TempFolder tmp;
    const fs::path dir = tmp.path();
    const fs::path script = dir / "retry.script";
    std::ofstream(script) << "click PlayButton\nwait 0.5\nclick Level1Button\nwait 1\n"
                             "click PauseButton\nwait 0.5\nclick GiveUpButton\nwait 1\n"
                             "click RetryButton\nwait 1\n";
    const GameRun run = RunGameWithScript(dir, script, "--report");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\"outcome\": \"running\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\"scene\": \"Level1\""), std::string::npos) << run.output;
}

// A run entered from the menu (another scene's bodies came and went before it) replays
// exactly: the best run it kept plays again to the same truck.
TEST(ScriptBinaryTest, ARunEnteredFromTheMenuReplaysExactly) {
    const test::TempFolder tmp;
    const fs::path dir = tmp.path();
    const fs::path script = dir / "run.script";
    std::ofstream(script) << "click PlayButton\nwait 0.5\nclick Level1Button\nwait 1\n"
                             "press GasButton\nwait 3\nrelease GasButton\n"
                             "click PauseButton\nwait 0.5\nclick GiveUpButton\nwait 1\n";
    const GameRun played = RunGameWithScript(dir, script, "--report");
    ASSERT_EQ(played.status, 0) << played.output;
    const fs::path best = dir / "best-runs" / "level1.run";
    ASSERT_TRUE(fs::exists(best)) << played.output;
    const GameRun replayed = RunGame("--replay '" + best.string() + "' --prefs '" +
                                     (dir / "prefs.sqlite").string() + "'");
    EXPECT_EQ(replayed.status, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("\"outcome\": \"crashed\""), std::string::npos)
        << replayed.output;
}

}  // namespace
}  // namespace gpr::testing

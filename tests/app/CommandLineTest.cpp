/*
 * Checks the command line's parser and its help text, and that the two agree. Parsing gives back
 * options together with an error string, which is empty when the input was accepted; bad input is
 * judged by what that message mentions. The help tests search the printed text itself, so they
 * depend on its layout: two spaces before each flag, and a scene name that ends its line.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

TEST(CommandLineTest, UnderstandsTheDocumentedOptions) {
    // --report and --headless take no value and stand right before another option, so a parser
    // that let them swallow the next word would spoil the values checked below.
    auto p =
        ParseCommandLine({"--headless", "--frames", "600", "--seed", "7", "--report", "--prefs",
                          "/tmp/x.sqlite", "--scene", "DriveDemo", "--autopilot", "--car", "2",
                          "--size", "800x600", "--gles", "--script", "/tmp/run.script"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 600);
    EXPECT_EQ(p.options.seed, 7u);
    EXPECT_TRUE(p.options.report);
    EXPECT_EQ(p.options.prefsPath, "/tmp/x.sqlite");
    EXPECT_EQ(p.options.scene, "DriveDemo");
    EXPECT_TRUE(p.options.autopilot);
    EXPECT_EQ(p.options.car, 2);
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 600);
    EXPECT_TRUE(p.options.gles);
    // Without the flag the option is off, so the true above comes from --gles and not from a
    // default.
    EXPECT_FALSE(ParseCommandLine({}).options.gles);
    EXPECT_EQ(p.options.script, "/tmp/run.script");
}

TEST(CommandLineTest, RejectsBadInputWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    // The rows cover missing and empty values, numbers that are malformed or out of range
    // (99999999999 does not fit in 32 bits), and paths of 5000 characters. A --level-dir is also
    // refused without a --scene, or with DriveDemo or Level11 as the scene.
    for (const Case& c :
         {Case{{"--frames"}, "--frames"}, Case{{"--frames", "-3"}, "--frames"},
          Case{{"--frames", "12x"}, "--frames"}, Case{{"--seed", "99999999999"}, "--seed"},
          Case{{"--car", "100"}, "--car needs a car number 0 to 99"},
          Case{{"--car", "-1"}, "--car needs a car number 0 to 99"},
          // Numbers are plain decimals: a sign or a space the user did not mean is refused.
          Case{{"--car", "+1"}, "--car needs a car number 0 to 99"},
          Case{{"--seed", "+7"}, "--seed"}, Case{{"--frames", " 60"}, "--frames"},
          Case{{"--size", "+800x600"}, "--size"}, Case{{"--size", "800"}, "--size"},
          Case{{"--fly"}, "--fly"}, Case{{"--level-dir"}, "--level-dir"},
          Case{{"--level-dir", ""}, "--level-dir"},
          Case{{"--level-dir", std::string(5000, 'a'), "--scene", "Level1"}, "--level-dir"},
          Case{{"--level-dir", "/tmp/l"}, "--level-dir"},
          Case{{"--level-dir", "/tmp/l", "--scene", "DriveDemo"}, "--level-dir"},
          Case{{"--level-dir", "/tmp/l", "--scene", "Level11"}, "--level-dir"},
          Case{{"--script"}, "--script"}, Case{{"--script", ""}, "--script"},
          Case{{"--script", std::string(5000, 's')}, "--script"},
          Case{{"--prefs", ""}, "--prefs needs a file name"},
          Case{{"--prefs", std::string(5000, 'p')}, "--prefs"},
          Case{{"--screenshot", ""}, "--screenshot needs a file name"},
          Case{{"--screenshot", std::string(5000, 'p')}, "--screenshot"}}) {
        auto p = ParseCommandLine(c.args);
        // Input that was wrongly accepted fails here too: its error is empty, and find() in an
        // empty string gives npos.
        EXPECT_NE(p.error.find(c.mentions), std::string::npos) << p.error;
    }
}

// Every option --help lists is one the parser takes (with its value, when it has one).
TEST(CommandLineTest, EveryOptionTheHelpListsIsUnderstood) {
    const std::string help = CommandLineHelp({"MainMenu"}, "MainMenu");
    std::vector<std::string> listed;
    // A match starts at the newline, so at + 3 is the flag's first dash; ++at then steps past this
    // match, or the same one would be found forever.
    for (size_t at = 0; (at = help.find("\n  -", at)) != std::string::npos; ++at) {
        const size_t begin = at + 3;
        const size_t end = help.find_first_of(" \n", begin);
        const std::string flag = help.substr(begin, end - begin);
        listed.push_back(flag);
        // No value is passed, so an option that needs one still reports an error; just "unknown
        // option" counts as a failure.
        auto p = ParseCommandLine({flag});
        EXPECT_EQ(p.error.find("unknown option"), std::string::npos) << flag << ": " << p.error;
    }
    // The scan reads the help as it is laid out: from the first option to the last.
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "--headless");
    EXPECT_EQ(listed.back(), "--help");
}

TEST(CommandLineTest, ALevelFolderGoesWithTheLevelItReplaces) {
    // The space in the folder name must survive, since the arguments arrive already split.
    auto p = ParseCommandLine({"--scene", "Level7", "--level-dir", "/tmp/my level"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.levelDir, "/tmp/my level");
    EXPECT_EQ(p.options.scene, "Level7");
}

TEST(CommandLineTest, HelpSaysTheAutopilotDrivesLevels) {
    std::string help = CommandLineHelp({"DriveDemo"}, "DriveDemo");
    EXPECT_NE(help.find("--autopilot"), std::string::npos);
    EXPECT_NE(help.find("Level1"), std::string::npos);
    EXPECT_NE(help.find("--level-dir"), std::string::npos);
}

TEST(CommandLineTest, HelpListsEveryRegisteredSceneAndMarksTheDefault) {
    Engine engine;
    // The names come from the registered scenes, so a new scene is checked here without a change
    // to this test.
    RegisterScenes(engine, CommandLine{});
    std::vector<std::string> names = engine.sceneNames();
    ASSERT_FALSE(names.empty());
    std::string help = CommandLineHelp(names, DefaultSceneName());
    for (const std::string& name : names) {
        bool isDefault = name == DefaultSceneName();
        // The space before and the line end after pin the whole name: " Level1\n" is not found in
        // " Level10\n".
        EXPECT_NE(help.find(" " + name + (isDefault ? " (default)\n" : "\n")), std::string::npos)
            << name << " in\n"
            << help;
    }
    EXPECT_EQ(CommandLineHelp({"Only"}, "Only").find("TerrainDemo"), std::string::npos)
        << "no copied list of scenes";
}

}  // namespace
}  // namespace gpr

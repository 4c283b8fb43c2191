/*
 * Exercises the command-line parser by itself: an argument list goes in, and either the filled
 * options or the exact error text comes out. An empty error is what marks success, so the
 * accepting test asserts on it before it reads the options.
 */
#include "EditorOptions.h"

#include <gtest/gtest.h>

namespace gpr {
namespace {

TEST(EditorOptionsTest, ReadsEveryOption) {
    ParsedEditorOptions p =
        ParseEditorOptions({"--script", "s.txt", "--headless", "--game", "/g", "--level", "4",
                            "--size", "800x600", "data/levels/level4"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.folder, "data/levels/level4");
    EXPECT_EQ(p.options.script, "s.txt");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.game, "/g");
    EXPECT_EQ(p.options.level, 4);
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 600);

    // A second call, because a screenshot is refused together with --headless, as the last case of
    // the next test shows. The folder comes first here and last above: its place among the options
    // is free.
    ParsedEditorOptions shot =
        ParseEditorOptions({"f", "--frames", "3", "--screenshot", "out.png"});
    ASSERT_EQ(shot.error, "");
    EXPECT_EQ(shot.options.frames, 3);
    EXPECT_EQ(shot.options.screenshot, "out.png");
    EXPECT_TRUE(ParseEditorOptions({"--help"}).options.help);
}

TEST(EditorOptionsTest, RefusesWhatItCannotDo) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Several cases sit just past a limit: level 11 of 10, 0 frames where 1 is the least. "2x"
    // starts with a valid number, so it shows that the whole argument has to parse. In the last
    // case --frames is present, and only the missing window causes the refusal.
    const Case cases[] = {
        {{}, "no terrain folder given"},
        {{"a", "b"}, "one terrain folder at a time (got a and b)"},
        {{"--frobnicate", "f"}, "unknown option --frobnicate"},
        {{"f", "--script"}, "--script needs a file"},
        {{"f", "--headless"}, "--headless needs --script (the editor itself needs a window)"},
        {{"f", "--level", "11"}, "--level needs a level number 1 to 10"},
        {{"f", "--level", "2x"}, "--level needs a level number 1 to 10"},
        // The game's number form: a sign or a space the user did not mean is refused.
        {{"f", "--level", "+2"}, "--level needs a level number 1 to 10"},
        {{"f", "--frames", " 9"}, "--frames needs a number 1 to 1000000"},
        {{"f", "--frames", "0"}, "--frames needs a number 1 to 1000000"},
        {{"f", "--size", "100x100"}, "--size needs WIDTHxHEIGHT (320x240 to 8192x8192)"},
        {{"f", "--size", "wide"}, "--size needs WIDTHxHEIGHT (320x240 to 8192x8192)"},
        {{"f", "--screenshot", "a.png"}, "--screenshot needs --frames N and a window"},
        {{"f", "--script", "s", "--headless", "--frames", "2", "--screenshot", "a.png"},
         "--screenshot needs --frames N and a window"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseEditorOptions(c.args).error, c.error);
}

}  // namespace
}  // namespace gpr

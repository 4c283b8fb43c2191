// Command line of gpr-terrain-editor.
#pragma once

#include <string>
#include <vector>

namespace gpr {

struct EditorOptions {
    std::string folder;      // the terrain folder to open
    std::string script;      // --script FILE: apply, save, exit (or go on in the window)
    bool headless = false;   // --headless: no window (only with --script)
    std::string game;        // --game FILE: the game binary the test drive starts
    int level = 0;           // --level N: the test drive's level; 0 takes it from the folder
    long frames = -1;        // --frames N: window runs end after N frames
    std::string screenshot;  // --screenshot FILE: PNG of the last frame (needs --frames)
    int width = 1280;
    int height = 720;
    bool help = false;
};

struct ParsedEditorOptions {
    EditorOptions options;
    std::string error;  // empty when the arguments were understood
};

ParsedEditorOptions ParseEditorOptions(const std::vector<std::string>& args);
// Usage, options, shortcuts and the script format.
std::string EditorHelp();

}  // namespace gpr

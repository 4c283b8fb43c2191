// Command-line options of the game binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gpr {

struct CommandLine {
    bool headless = false;
    long frames = -1;
    std::optional<uint32_t> seed;
    std::string prefsPath;  // empty: the player's own store
    bool report = false;
    std::string scene;  // empty: the game's first scene
    bool autopilot = false;
    std::optional<int> car;
    std::string screenshot;
    std::string levelDir;  // the started level reads its files from here (a test drive)
    std::string script;    // UI script driving the widgets (empty: none)
    std::string replay;    // a recorded run to play again headless
    int width = 1280;
    int height = 720;
    std::string gamesService;  // the online games service's address (empty: the configured one)
    bool gles = false;         // draw through OpenGL ES 3.0
    bool help = false;
};

struct ParsedCommandLine {
    CommandLine options;
    std::string error;  // empty when the arguments were understood
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);
// The usage text; the scene names are the registered ones, the default marked.
std::string CommandLineHelp(const std::vector<std::string>& sceneNames,
                            const std::string& defaultScene);

}  // namespace gpr

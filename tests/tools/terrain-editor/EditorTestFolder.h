// Helpers for the terrain editor's tests: a private copy of a shipped terrain folder, and
// running the editor's binary on it with its output and exit status.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/TempFolder.h"

extern char** environ;

namespace gpr::test {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file under a folder (relative path -> bytes), to show nothing was written.
inline std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.is_regular_file())
            out[std::filesystem::relative(e.path(), folder).generic_string()] =
                ReadFile(e.path().string());
    }
    return out;
}

// A temporary folder holding copies of data/terrain (editable/, endless/, rules/).
class EditorTestFolder {
  public:
    EditorTestFolder() {
        std::filesystem::copy(std::string(GPR_DATA_DIR) + "/terrain", dir.File("terrain"),
                              std::filesystem::copy_options::recursive);
    }
    std::string Editable() const { return dir.File("terrain/editable"); }
    std::string Endless() const { return dir.File("terrain/endless"); }
    std::string File(const std::string& name) const { return dir.File(name); }
    void Write(const std::string& name, const std::string& text) const { dir.Write(name, text); }

    TempFolder dir;
};

struct EditorRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string EditorBinary() {
    return std::string(GPR_BINARY_DIR) + "/tools/terrain-editor/gpr-terrain-editor";
}

// Runs the editor's binary with the arguments (no shell), output captured.
inline EditorRun RunEditor(const std::vector<std::string>& args, const TempFolder& scratch) {
    std::vector<std::string> argv{EditorBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    const std::string outPath = scratch.File("editor-stdout.txt");
    const std::string errPath = scratch.File("editor-stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    EditorRun run;
    pid_t pid = -1;
    int rc = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << "cannot start " << raw[0];
    if (rc != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}

}  // namespace gpr::test

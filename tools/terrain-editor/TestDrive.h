// The editor's test drive: the edited level, saved or not, written into a fresh temporary
// folder beside a copy of the level's other files, and the game started on it as its own
// process (an argument vector, no shell). The folder goes once the game has ended.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/app/Result.h"

namespace gpr {

class TerrainDocument;

// The level number of a level folder named "levelN" (1 to 10), or 0.
int LevelNumberOfFolder(const std::string& folder);

// The game binary to start: the given setting when not empty, else the game beside the
// editor's own binary, else the one of the build tree the editor was built in. Empty when none
// is found.
std::string FindGameBinary(const std::string& setting);

class TestDrive {
  public:
    TestDrive() = default;
    // A game still running keeps its folder; everything else is cleaned up.
    ~TestDrive();
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    // Exports the document and starts `game --scene LevelN --level-dir FOLDER` followed by
    // extraArgs. Refused while an earlier drive still runs.
    Status Start(const TerrainDocument& doc, const std::string& game, int level,
                 const std::vector<std::string>& extraArgs = {});
    // Once the game has ended: a line saying how, and the folder is removed. Nothing while it
    // runs or when no drive was started.
    std::optional<std::string> Poll();
    // Waits for the game to end, then as Poll.
    std::optional<std::string> Wait();

    bool running() const { return pid_ > 0; }
    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& arguments() const { return argv_; }

  private:
    std::string Finished(int status);
    void RemoveFolder();

    pid_t pid_ = -1;
    std::string folder_;
    std::vector<std::string> argv_;
};

}  // namespace gpr

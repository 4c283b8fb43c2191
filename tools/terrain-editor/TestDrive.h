// The editor's test drive: the edited level, saved or not, written into a fresh temporary
// folder beside a copy of the level's other files, and the game started on it as its own
// process (an argument vector, no shell), on a copy of the player's store in that folder: the
// player's settings and the level's ghost apply, and the drive's scores, coins and progress
// stay in the copy. The folder goes once the game has ended.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/prefs/Prefs.h"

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
    // playerStore: the player's preference store, copied for each drive and never written.
    explicit TestDrive(std::string playerStore = DefaultPrefsPath());
    // A game still running keeps its folder; everything else is cleaned up.
    ~TestDrive();
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    // Exports the document, copies the store and starts
    // `game --scene LevelN --level-dir FOLDER --prefs COPY` followed by extraArgs. Refused while
    // an earlier drive still runs.
    Status Start(const TerrainDocument& doc, const std::string& game, int level,
                 const std::vector<std::string>& extraArgs = {});
    // Once the game has ended: a line saying how, and the folder is removed. Nothing while it
    // runs or when no drive was started.
    std::optional<std::string> Poll();
    // Waits for the game to end, then as Poll.
    std::optional<std::string> Wait();

    bool running() const { return pid_ > 0; }
    // The level folder the game reads.
    const std::string& folder() const { return folder_; }
    // The store the game plays on, and what it is ("a copy of your store", "a fresh store"
    // with the reason).
    const std::string& store() const { return store_; }
    const std::string& storeNote() const { return storeNote_; }
    const std::vector<std::string>& arguments() const { return argv_; }

  private:
    std::string Finished(int status);
    void RemoveFolder();
    void CopyStore(int level);

    std::string playerStore_;
    pid_t pid_ = -1;
    std::string root_;    // the temporary folder: the level and the store
    std::string folder_;  // root_/level
    std::string store_;   // root_/store/prefs.sqlite
    std::string storeNote_;
    std::vector<std::string> argv_;
};

}  // namespace gpr

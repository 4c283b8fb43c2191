// What the service offers, read from the game's data folders: the two boards and the five
// achievements by their deployment identifiers (menu/config.json), and the level and car
// files a run may have been recorded on, indexed by their hashes. The files are the shipped
// ones, read where they lie; several data folders hold several releases of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay/RunFile.h"
#include "platform/base/Result.h"

namespace gpr::server {

// The two boards, as the database names them.
inline constexpr const char* kRaceBoard = "race";
inline constexpr const char* kStuntBoard = "stunt";

struct BoardInfo {
    std::string id;    // the deployment identifier requests use
    std::string kind;  // kRaceBoard or kStuntBoard
};

struct AchievementInfo {
    std::string id;    // the deployment identifier
    std::string kind;  // "newbie" … "expert", as the database names it
    std::string title;
    int raceThreshold = 0;  // unlocked once the verified race total is above it
};

class Catalogue {
  public:
    // Reads the identifiers from the first folder's configuration and the level and car
    // hashes of every folder; fails, naming the file, when a board or achievement identifier
    // is missing or no folder holds a level.
    static Result<Catalogue> Load(const std::vector<std::string>& dataFolders);

    const BoardInfo* FindBoard(std::string_view id) const;
    const BoardInfo* BoardOfKind(std::string_view kind) const;
    const AchievementInfo* FindAchievement(std::string_view id) const;
    const std::vector<BoardInfo>& boards() const { return boards_; }
    const std::vector<AchievementInfo>& achievements() const { return achievements_; }

    // The data folder whose level file, terrain and car file have the run's hashes (empty
    // when none has).
    std::string FolderFor(const RecordedRun& run) const;
    int levelCount() const { return levelCount_; }

  private:
    struct LevelFiles {
        std::string folder;
        int level;
        uint64_t levelHash, terrainHash;
    };
    struct CarFile {
        std::string folder;
        int car;
        uint64_t hash;
    };
    std::vector<BoardInfo> boards_;
    std::vector<AchievementInfo> achievements_;
    std::vector<LevelFiles> levels_;
    std::vector<CarFile> cars_;
    int levelCount_ = 0;
};

}  // namespace gpr::server

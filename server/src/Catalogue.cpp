/*
 * Builds a lookup table from the game's data folders and then answers searches over it. Load
 * checks the configured identifiers before it hashes any level or car file, so a bad configuration
 * fails early. The Find methods and BoardOfKind scan short vectors in order and return pointers
 * into them, which hold only while the catalogue's vectors live; null means no match.
 */
#include "Catalogue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/formats/CarFile.h"
#include "app/formats/LevelFile.h"
#include "services/GamesConfig.h"

namespace gpr::server {

namespace {

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF,
// which a plain char above 127 can become.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

Result<Catalogue> Catalogue::Load(const std::vector<std::string>& dataFolders) {
    if (dataFolders.empty())
        return Result<Catalogue>::Fail("no data folder given");
    Catalogue c;
    const std::string config = GamesConfigPath(dataFolders.front());
    GamesIdentifiers ids = ReadGamesIdentifiers(config);
    auto need = [&](const std::string& id, const char* field) -> Status {
        if (id.empty())
            return Status::Fail(config + ": games." + field + " is needed by the service");
        return Status::Ok();
    };
    if (Status s = need(ids.leaderboard_race_master, "leaderboard_race_master"); !s)
        return Result<Catalogue>::Fail(s.error());
    if (Status s = need(ids.leaderboard_stunt_master, "leaderboard_stunt_master"); !s)
        return Result<Catalogue>::Fail(s.error());
    c.boards_ = {{ids.leaderboard_race_master, kRaceBoard},
                 {ids.leaderboard_stunt_master, kStuntBoard}};
    for (const AchievementThreshold& t : AchievementThresholds()) {
        // t.id is a pointer to member, so each threshold row picks its own identifier out of ids.
        const std::string& id = ids.*t.id;
        if (id.empty())
            return Result<Catalogue>::Fail(config + ": an achievement identifier (" +
                                           std::string(t.title) + ") is needed by the service");
        // The kind is derived from the title, so rewording a title also changes the name the
        // database knows the achievement by.
        c.achievements_.push_back({id, Lower(t.title), t.title, t.raceScore});
    }

    // With an error code passed in, a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code ec;
    for (const std::string& folder : dataFolders) {
        for (int level = 1; level <= kLevelCount; ++level) {
            const std::string dir = folder + "/levels/level" + std::to_string(level);
            if (!std::filesystem::is_regular_file(dir + "/level.json", ec))
                continue;
            // Car 0 is only a filler argument here: the level and terrain hashes are kept and the
            // car hash is dropped.
            RunAssets a = HashRunAssets(dir, folder + "/cars", 0);
            c.levels_.push_back({folder, level, a.level, a.terrain});
            // Keeps the highest level number, not the number of files: levels 1, 2 and 5 give 5.
            c.levelCount_ = std::max(c.levelCount_, level);
        }
        for (int car = 0; car < kMaxCarCount; ++car) {
            const std::string file = folder + "/cars/car" + std::to_string(car) + ".json";
            if (!std::filesystem::is_regular_file(file, ec))
                continue;
            // Here level1 is the filler, and only the car hash is kept.
            RunAssets a = HashRunAssets(folder + "/levels/level1", folder + "/cars", car);
            c.cars_.push_back({folder, car, a.car});
        }
    }
    if (c.levels_.empty())
        return Result<Catalogue>::Fail("no level files under " + dataFolders.front() + "/levels");
    return c;
}

const BoardInfo* Catalogue::FindBoard(std::string_view id) const {
    for (const BoardInfo& b : boards_) {
        if (b.id == id)
            return &b;
    }
    return nullptr;
}

const BoardInfo* Catalogue::BoardOfKind(std::string_view kind) const {
    for (const BoardInfo& b : boards_) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

const AchievementInfo* Catalogue::FindAchievement(std::string_view id) const {
    for (const AchievementInfo& a : achievements_) {
        if (a.id == id)
            return &a;
    }
    return nullptr;
}

// Level and car must match within one folder. If folders A and B hold the same level but only B
// has the run's car, the inner loop finds nothing for A, the scan goes on and B is returned.
std::string Catalogue::FolderFor(const RecordedRun& run) const {
    for (const LevelFiles& l : levels_) {
        if (l.level != run.level || l.levelHash != run.assets.level ||
            l.terrainHash != run.assets.terrain)
            continue;
        for (const CarFile& car : cars_) {
            if (car.folder == l.folder && car.car == run.car && car.hash == run.assets.car)
                return l.folder;
        }
    }
    return {};
}

}  // namespace gpr::server

// The games service's deployment identifiers: the two leaderboards and five achievements, read
// from the "games" object of the menu's configuration file, and the achievement thresholds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/games/GamesTransport.h"
#include "platform/games/LocalGamesService.h"

namespace gpr {

struct GamesIdentifiers {
    std::string leaderboard_race_master;   // race board ("RaceScore")
    std::string leaderboard_stunt_master;  // stunt board ("StuntPoint")
    std::string achievement_newbie;        // "RaceScore" > 600
    std::string achievement_rookie;        // > 1500
    std::string achievement_beginner;      // > 3200
    std::string achievement_talented;      // > 5000
    std::string achievement_expert;        // > 8000

    // The identifiers the game runs with (all empty until installed: every report skipped).
    static const GamesIdentifiers& Current();
    static void SetCurrent(GamesIdentifiers ids);
};

// One achievement: unlocked when "RaceScore" is strictly above raceScore.
struct AchievementThreshold {
    int raceScore;
    std::string GamesIdentifiers::*id;
    const char* title;
};
// The five, in the order they are tested.
const std::vector<AchievementThreshold>& AchievementThresholds();

// Longest identifier accepted from the file.
inline constexpr size_t kMaxGamesIdentifierLength = 128;

// Reads the identifiers from the file's "games" object. Every problem is logged once, naming
// the file and the field; an identifier that is missing, empty or unusable stays empty, and
// reports to it are skipped. Other members of the file belong to the menu and are left alone.
GamesIdentifiers ReadGamesIdentifiers(const std::string& path);
// Reads the file and installs what it holds as the current identifiers.
void UseGamesConfig(const std::string& path);
// The configuration file inside a data folder: menu/config.json.
std::string GamesConfigPath(const std::string& dataFolder);

// What the local service offers for these identifiers, with the names its screens show.
LocalGamesCatalogue MakeLocalGamesCatalogue(const GamesIdentifiers& ids);

// The game's set-up: reads the identifiers from the data folder's configuration and makes the
// offline service, on its file beside the preference store at prefsPath, the process's client.
// A file it cannot use is reported once and the player plays on signed out.
void UseOfflineGamesServices(const std::string& prefsPath, const std::string& dataFolder);

// The online service's address from the file's "games" object (its "serviceAddress"; empty
// when absent or empty, reported when it is not a string).
std::string ReadGamesServiceAddress(const std::string& path);
// As UseOfflineGamesServices, but with the online client when a service address is given
// (address, else the configuration's): its games file is the offline service's, and its
// requests go through transport (null: libcurl). An address that is not acceptable is
// reported once and the game plays offline.
void UseGamesServices(const std::string& prefsPath, const std::string& dataFolder,
                      const std::string& address,
                      std::unique_ptr<GamesTransport> transport = nullptr);

}  // namespace gpr

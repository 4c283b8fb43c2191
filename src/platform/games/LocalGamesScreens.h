// The games service's own screens, drawn with the engine's UI over the game: the achievement
// list with each one's unlocked state, and each leaderboard with the player's best and latest
// scores (offline) or the board's top and the player's place (online). A screen closes by its
// button or by Esc.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/games/LocalGamesService.h"

namespace gpr {

class SceneObject;

// Names of the screen's root object and its close button.
inline constexpr const char* kGamesScreenName = "GamesScreen";
inline constexpr const char* kGamesScreenCloseName = "GamesScreenClose";

// Each builds the screen in the active scene and returns its root.
SceneObject* BuildAchievementsScreen(const std::vector<LocalAchievementState>& achievements);
SceneObject* BuildLeaderboardsScreen(const std::vector<LocalBoardState>& boards);

// The online service's boards: the top entries, the player's place with the entries around
// it, and a mark on the player's own score while runs wait to be checked or when the last
// one was refused.
struct OnlineEntry {
    int64_t rank = 0;
    int64_t score = 0;
    std::string player;
};
struct OnlineBoardView {
    std::string id;
    std::string title;
    std::vector<OnlineEntry> top;
    std::vector<OnlineEntry> around;    // the player's in the middle
    std::optional<OnlineEntry> player;  // none before a first verified run
    int64_t pending = 0;                // runs not yet checked (sent or still kept here)
    std::string refused;                // why the last run was refused, when it came last
};
struct OnlineAchievementView {
    std::string id;
    std::string title;
    std::string description;
    bool unlocked = false;
    bool waiting = false;  // reported complete, waiting for runs to be checked
};
SceneObject* BuildOnlineLeaderboardsScreen(const std::vector<OnlineBoardView>& boards);
SceneObject* BuildOnlineAchievementsScreen(const std::vector<OnlineAchievementView>& achievements);

}  // namespace gpr

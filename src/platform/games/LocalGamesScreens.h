// The local games service's own screens, drawn with the engine's UI over the game: the
// achievement list with each one's unlocked state, and each leaderboard with the player's best
// and latest scores. A screen closes by its button or by Esc.
#pragma once

#include <vector>

#include "platform/games/LocalGamesService.h"

namespace gpr {

class GameObject;

// Names of the screen's root object and its close button.
inline constexpr const char* kGamesScreenName = "GamesScreen";
inline constexpr const char* kGamesScreenCloseName = "GamesScreenClose";

// Each builds the screen in the active scene and returns its root.
GameObject* BuildAchievementsScreen(const std::vector<LocalAchievementState>& achievements);
GameObject* BuildLeaderboardsScreen(const std::vector<LocalBoardState>& boards);

}  // namespace gpr

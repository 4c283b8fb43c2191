// The menu's games-services part, for the menu scene's builder: the object carrying
// PlayGameService (which signs the player in when the menu starts) and the two buttons that open
// the service's achievements and leaderboards screens.
#pragma once

#include "platform/math/Vector3.h"

namespace gpr {

class Button;
class SceneObject;
class PlayGameService;

// Object names, for the scripted UI driver and tests.
inline constexpr const char* kPlayGameServiceObjectName = "PlayGameService";
inline constexpr const char* kAchievementsButtonName = "AchievementsButton";
inline constexpr const char* kLeaderboardsButtonName = "LeaderboardsButton";

// Where the two buttons go in their parent's rectangle: side by side, achievements on the left,
// centred on position (canvas units) from the anchor.
struct GamesMenuLayout {
    Vector2 anchor{1.0f, 0.0f};  // bottom right corner
    Vector2 position{-330.0f, 60.0f};
    Vector2 buttonSize{300.0f, 64.0f};
    float gap = 16.0f;
};

struct GamesMenu {
    PlayGameService* service = nullptr;
    Button* achievements = nullptr;  // runs PlayGameService::ShowAchievementsUI
    Button* leaderboards = nullptr;  // runs PlayGameService::ShowLeaderboardsUI
};

// Builds into the scene being built: a root object carrying PlayGameService (the one already in
// the scene, if any, is used instead) and, under parent (a UI object: a canvas or a view), the
// two labelled buttons. Call it once from the menu scene's builder; the buttons can be moved
// afterwards through their UiRects.
GamesMenu AddGamesServicesToMenu(SceneObject& parent, const GamesMenuLayout& layout = {});

}  // namespace gpr

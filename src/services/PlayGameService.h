// The menu's games-services component: signs the player in, shows the service's screens,
// merges the player's online scores into the store and unlocks the achievements.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"
#include "save/PrefKeys.h"

namespace gpr {

class PlayGameService : public Component {
  public:
    int RaceScore = 0;   // the player's race-board score from the last fetch
    int StuntScore = 0;  // the player's stunt-board score from the last fetch

    void OnCreate() override;
    // Signed in already: nothing. Otherwise activates the client and signs in.
    void Start() override;

    // Actions for the menu's controls.
    // On success runs onSignInSucceeded; on failure nothing.
    void SignIn();
    // Signed in: the achievements screen. Otherwise a sign-in and a log line.
    void ShowAchievementsUI();
    // Signed in: the leaderboards screen, then onSignInSucceeded. Otherwise as above.
    void ShowLeaderboardsUI();

    // Fetches both own scores (each merged when it answers) and tests the thresholds at once,
    // on the "RaceScore" stored before the merges.
    void onSignInSucceeded();
    // Reports every achievement whose threshold "RaceScore" passes, in order.
    void unlockAchievment();
};

// An online score as the store holds it: clamped to 0 … 2147483647.
int ClampOnlineScore(int64_t score);
// Writes value under key when the key is absent or holds less.
void MergeOnlineScore(const save::IntKey& key, int value);

}  // namespace gpr

#include "services/PlayGameService.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/base/Log.h"
#include "platform/games/GamesServices.h"
#include "platform/scene/Ref.h"
#include "services/GamesConfig.h"

namespace gpr {

namespace {

constexpr const char* kNotAuthenticated = "Cannot show leaderboard: not authenticated";

// Asks for the player's own entry of a board; when it holds a score, the clamped value goes
// into the component's field (if the component still exists) and is merged into the store
// (which outlives the scene, so the merge runs either way).
void FetchAndMerge(const std::string& board, save::IntKey key, Ref<PlayGameService> self,
                   int PlayGameService::*field) {
    if (board.empty())
        return;
    GamesServices::client().LoadPlayerScore(board,
                                            [self, key, field](const PlayerScoreResult& result) {
                                                if (!result.playerScore)
                                                    return;
                                                int value = ClampOnlineScore(*result.playerScore);
                                                if (PlayGameService* s = self.get())
                                                    s->*field = value;
                                                MergeOnlineScore(key, value);
                                            });
}

// Reports an achievement complete when signed in; the result is not used.
void Unlock(const std::string& achievement) {
    GamesClient& client = GamesServices::client();
    if (!client.IsSignedIn() || achievement.empty())
        return;
    client.ReportProgress(achievement, 100.0, [](bool) {});
}

}  // namespace

int ClampOnlineScore(int64_t score) {
    return static_cast<int>(std::clamp<int64_t>(score, 0, std::numeric_limits<int32_t>::max()));
}

void MergeOnlineScore(const save::IntKey& key, int value) {
    if (!key.Exists() || key.Get() < value)
        key.Set(value);
}

void PlayGameService::OnCreate() {
    GamesServices::AttachTo(Engine::Current());
}

void PlayGameService::Start() {
    GamesClient& client = GamesServices::client();
    if (client.IsSignedIn())
        return;
    client.ActivateDefault();
    SignIn();
}

void PlayGameService::SignIn() {
    Ref<PlayGameService> self(this);
    GamesServices::client().SignIn([self](bool success) {
        // Once the menu is gone there is nothing left to run it on.
        if (success && self)
            self->onSignInSucceeded();
    });
}

void PlayGameService::ShowAchievementsUI() {
    GamesClient& client = GamesServices::client();
    if (client.IsSignedIn()) {
        client.ShowAchievementsScreen();
        return;
    }
    SignIn();
    Log::Info(kNotAuthenticated);
}

void PlayGameService::ShowLeaderboardsUI() {
    GamesClient& client = GamesServices::client();
    if (client.IsSignedIn()) {
        client.ShowLeaderboardsScreen();
        onSignInSucceeded();
        return;
    }
    SignIn();
    Log::Info(kNotAuthenticated);
}

void PlayGameService::onSignInSucceeded() {
    const GamesIdentifiers& ids = GamesIdentifiers::Current();
    Ref<PlayGameService> self(this);
    FetchAndMerge(ids.leaderboard_race_master, save::keys::RaceScore, self,
                  &PlayGameService::RaceScore);
    FetchAndMerge(ids.leaderboard_stunt_master, save::keys::StuntPoint, self,
                  &PlayGameService::StuntScore);
    unlockAchievment();
}

void PlayGameService::unlockAchievment() {
    int race = save::keys::RaceScore.Get();
    const GamesIdentifiers& ids = GamesIdentifiers::Current();
    for (const AchievementThreshold& t : AchievementThresholds()) {
        if (race > t.raceScore)
            Unlock(ids.*t.id);
    }
}

}  // namespace gpr

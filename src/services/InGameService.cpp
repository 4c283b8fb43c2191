/*
 * Both score methods feed one helper that looks up the process's games client on each call and
 * drops the score when the player is signed out or the board identifier is empty.
 */
#include "services/InGameService.h"

#include <string>

#include "platform/games/GamesServices.h"
#include "services/GamesConfig.h"

namespace gpr {

namespace {

// Results of reports are not used; nothing is kept for a retry.
void Post(int score, const std::string& board) {
    GamesClient& client = GamesServices::client();
    if (!client.IsSignedIn() || board.empty())
        return;
    client.ReportScore(score, board, [](bool) {});
}

}  // namespace

void InGameService::OnCreate() {
    GamesServices::AttachTo(Engine::Current());
}

void InGameService::Start() {
    GamesClient& client = GamesServices::client();
    if (client.IsSignedIn())
        return;
    client.ActivateDefault();
}

void InGameService::saveRaceScore(int score) {
    // The identifier is read at each call, so one installed after the level started still applies.
    Post(score, GamesIdentifiers::Current().leaderboard_race_master);
}

void InGameService::saveStuntScore(int score) {
    Post(score, GamesIdentifiers::Current().leaderboard_stunt_master);
}

}  // namespace gpr

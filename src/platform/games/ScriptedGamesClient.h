// A games-services client for tests: records every request in order, answers sign-in as
// scripted and holds score requests until the test answers them, in any order and as late as
// it likes, with a score (any 64-bit value) or none. Answers still reach the caller through
// the main-thread delivery, at a later frame, like every client's.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/games/GamesClient.h"

namespace gpr {

class ScriptedGamesClient final : public GamesClient {
  public:
    // Script ------------------------------------------------------------------------------
    bool signInSucceeds = true;
    // Answer each sign-in as soon as it is asked; otherwise AnswerSignIn does.
    bool answerSignInAtOnce = true;

    // As if an earlier scene had signed the player in (or they signed out).
    void SetSignedIn(bool signedIn) { signedIn_ = signedIn; }
    // Answers the oldest held sign-in; false when none is held.
    bool AnswerSignIn(bool success);
    // Answers the oldest held score request of the board; false when none is held.
    bool AnswerScore(std::string_view board, std::optional<int64_t> score);
    int heldScoreRequests(std::string_view board) const;
    int heldSignIns() const { return static_cast<int>(signIns_.size()); }

    // What was asked, in order -------------------------------------------------------------
    struct ScoreReport {
        std::string board;
        int64_t score;
        bool operator==(const ScoreReport&) const = default;
        friend std::ostream& operator<<(std::ostream& os, const ScoreReport& r) {
            return os << r.board << " " << r.score;
        }
    };
    struct ProgressReport {
        std::string achievement;
        double progress;
        bool operator==(const ProgressReport&) const = default;
    };
    // One entry per request: "activate", "sign-in", "achievements screen", "leaderboards
    // screen", "load <board>", "score <board> <value>", "progress <id> <value>".
    std::vector<std::string> requests;
    std::vector<ScoreReport> scores;
    std::vector<ProgressReport> progress;
    std::vector<RunSubmission> runs;
    // Answers delivered, in order: "sign-in true", "load <board>" …
    std::vector<std::string> answers;
    int activations = 0;

    // GamesClient -------------------------------------------------------------------------
    bool IsSignedIn() const override { return signedIn_; }
    void ActivateDefault() override;
    void SignIn(DoneCallback callback) override;
    void ShowAchievementsScreen() override;
    void ShowLeaderboardsScreen() override;
    void LoadPlayerScore(std::string_view board, ScoreCallback callback) override;
    void ReportProgress(std::string_view achievement, double value, DoneCallback callback) override;
    void ReportScore(int64_t score, std::string_view board, DoneCallback callback) override;
    // Taken (answered true) while signed in.
    void SubmitRun(RunSubmission run, DoneCallback callback) override;

  private:
    struct HeldScore {
        std::string board;
        ScoreCallback callback;
    };
    void DeliverSignIn(bool success, DoneCallback callback);

    bool signedIn_ = false;
    std::vector<DoneCallback> signIns_;
    std::vector<HeldScore> held_;
};

}  // namespace gpr

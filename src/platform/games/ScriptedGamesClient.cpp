/*
 * A request is written to the request log the moment it is made, while its answer goes through
 * Post and reaches the callback later. Sign-ins and score loads may wait in signIns_ and held_
 * until one of the Answer calls takes them out; progress, scores and runs need no scripting and
 * are answered from signedIn_.
 */
#include "platform/games/ScriptedGamesClient.h"

#include <sstream>
#include <utility>

namespace gpr {

namespace {

// Seventeen significant digits keep different doubles different in the log: 0.5 is written as 0.5,
// but 0.1 as 0.10000000000000001.
std::string Number(double v) {
    std::ostringstream s;
    s.precision(17);
    s << v;
    return s.str();
}

}  // namespace

void ScriptedGamesClient::ActivateDefault() {
    ++activations;
    requests.push_back("activate");
}

void ScriptedGamesClient::SignIn(DoneCallback callback) {
    requests.push_back("sign-in");
    if (answerSignInAtOnce)
        DeliverSignIn(signInSucceeds, std::move(callback));
    else
        signIns_.push_back(std::move(callback));
}

bool ScriptedGamesClient::AnswerSignIn(bool success) {
    if (signIns_.empty())
        return false;
    // The callback is moved out first, since erasing the front entry would destroy it.
    DoneCallback cb = std::move(signIns_.front());
    signIns_.erase(signIns_.begin());
    DeliverSignIn(success, std::move(cb));
    return true;
}

void ScriptedGamesClient::DeliverSignIn(bool success, DoneCallback callback) {
    // signedIn_ changes in the posted step, so a report made before that delivery is still
    // answered false. A failed sign-in leaves an earlier signed-in state as it was.
    Post([this, success, cb = std::move(callback)] {
        if (success)
            signedIn_ = true;
        answers.push_back(success ? "sign-in true" : "sign-in false");
        if (cb)
            cb(success);
    });
}

void ScriptedGamesClient::ShowAchievementsScreen() {
    requests.push_back("achievements screen");
}

void ScriptedGamesClient::ShowLeaderboardsScreen() {
    requests.push_back("leaderboards screen");
}

void ScriptedGamesClient::LoadPlayerScore(std::string_view board, ScoreCallback callback) {
    requests.push_back("load " + std::string(board));
    held_.push_back({std::string(board), std::move(callback)});
}

bool ScriptedGamesClient::AnswerScore(std::string_view board, std::optional<int64_t> score) {
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (it->board != board)
            continue;
        PlayerScoreResult result;
        result.ok = true;
        result.playerScore = score;
        // No score is still a successful answer: ok stays true, and only the rank of 0 and the
        // empty score tell it apart.
        result.playerRank = score ? 1 : 0;
        // The capture takes its own board name and the callback, because the held entry is erased
        // before the answer is delivered.
        Post([this, result, name = it->board, cb = std::move(it->callback)] {
            answers.push_back("load " + name);
            if (cb)
                cb(result);
        });
        held_.erase(it);
        return true;
    }
    return false;
}

int ScriptedGamesClient::heldScoreRequests(std::string_view board) const {
    int n = 0;
    for (const auto& h : held_)
        n += h.board == board ? 1 : 0;
    return n;
}

void ScriptedGamesClient::ReportProgress(std::string_view achievement, double value,
                                         DoneCallback callback) {
    requests.push_back("progress " + std::string(achievement) + " " + Number(value));
    progress.push_back({std::string(achievement), value});
    // Read now rather than at delivery, so signing in or out in between does not change this
    // answer.
    bool ok = signedIn_;
    Post([ok, cb = std::move(callback)] {
        if (cb)
            cb(ok);
    });
}

void ScriptedGamesClient::ReportScore(int64_t score, std::string_view board,
                                      DoneCallback callback) {
    requests.push_back("score " + std::string(board) + " " + std::to_string(score));
    scores.push_back({std::string(board), score});
    bool ok = signedIn_;
    Post([ok, cb = std::move(callback)] {
        if (cb)
            cb(ok);
    });
}

void ScriptedGamesClient::SubmitRun(RunSubmission run, DoneCallback callback) {
    requests.push_back("run " + std::to_string(run.level) + " " + std::to_string(run.score));
    // The log line above has to read the run before this move gives it away.
    runs.push_back(std::move(run));
    const bool taken = signedIn_;
    Post([taken, cb = std::move(callback)] {
        if (cb)
            cb(taken);
    });
}

}  // namespace gpr

// The games-services client: sign-in, achievements and leaderboards of an online (or local)
// games service. Every request returns at once; its callback runs later, exactly once, on the
// main thread at a later frame (from the engine's games system), never inside the call.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gpr {

// Answer to a request for the signed-in player's own leaderboard entry.
struct PlayerScoreResult {
    bool ok = false;                     // the request reached the board
    std::optional<int64_t> playerScore;  // the player's own score; none when they have none
    int64_t playerRank = 0;              // 1 is the top; 0 without a score
};

// A finished level run, for a service that proves scores by replaying their runs: the run
// file's bytes and the result the run claims.
struct RunSubmission {
    int level = 0;
    int car = 0;
    std::string outcome;  // "finished" or "crashed"
    int score = 0;
    int backFlips = 0;
    int frontFlips = 0;
    std::string runFile;
};

class GamesClient {
  public:
    using DoneCallback = std::function<void(bool success)>;
    using ScoreCallback = std::function<void(const PlayerScoreResult&)>;

    virtual ~GamesClient() = default;

    // Whether the local user is signed in, answered at once. Belongs to the process.
    virtual bool IsSignedIn() const = 0;
    // Builds the client's default configuration, initialises the client with it and makes it
    // the service every later request goes to. Repeating it changes nothing.
    virtual void ActivateDefault() = 0;
    // Signs the local user in; the callback gets whether that succeeded.
    virtual void SignIn(DoneCallback callback) = 0;
    // Opens the service's achievements screen over the game.
    virtual void ShowAchievementsScreen() = 0;
    // Opens the service's screen of every leaderboard over the game.
    virtual void ShowLeaderboardsScreen() = 0;
    // The player's own all-time entry of the board's public collection: one row, starting at
    // the player's own rank.
    virtual void LoadPlayerScore(std::string_view board, ScoreCallback callback) = 0;
    // Progress of an achievement, 0 … 100 (100 means complete).
    virtual void ReportProgress(std::string_view achievement, double progress,
                                DoneCallback callback) = 0;
    virtual void ReportScore(int64_t score, std::string_view board, DoneCallback callback) = 0;
    // Hands a finished run to a service that counts scores by their runs; the callback gets
    // whether it was taken (kept for sending). Services without runs answer false.
    virtual void SubmitRun(RunSubmission run, DoneCallback callback);
    // Before the program ends: gives the client up to maxSeconds to send what it keeps for
    // the service. What is left stays kept for the next start.
    virtual void FinishSending(double maxSeconds) { (void)maxSeconds; }
    // The reports made from BeginBatch to EndBatch are kept in one durable commit where the
    // client keeps them in a store of its own (the local service's file): after a kill either
    // all of them are there or none. A client without one has nothing to do.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

    // Runs the callbacks queued before this call; those they queue wait for the next one.
    void DeliverCallbacks();
    int pendingCallbacks() const { return static_cast<int>(queue_.size()); }

  protected:
    // Queues work for the next delivery (a null callback is dropped).
    void Post(std::function<void()> work);
    // Called at the start of each delivery, before the queued callbacks run: where a client
    // whose answers come from elsewhere (another thread, the network) queues them.
    virtual void Pump() {}

  private:
    std::deque<std::function<void()>> queue_;
};

}  // namespace gpr

// The offline games service: one local profile, the leaderboards and achievements of a
// catalogue, kept in an SQLite file beside the preference store. Sign-in succeeds (and makes
// the profile the first time); each board keeps the player's best score and the latest ones;
// an achievement unlocks at progress 100 and stays unlocked. Identifiers outside the
// catalogue are ignored. Its screens are drawn with the engine's UI over the game.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/games/GamesClient.h"

namespace gpr {

struct LocalBoard {
    std::string id;     // identifier requests name the board by
    std::string title;  // shown on the leaderboards screen
};

struct LocalAchievement {
    std::string id;
    std::string title;
    std::string description;
};

// What the service offers; entries with an empty identifier are left out.
struct LocalGamesCatalogue {
    std::vector<LocalBoard> boards;
    std::vector<LocalAchievement> achievements;
};

// How many of a board's latest scores are kept and shown.
inline constexpr int kLocalRecentScores = 10;

// What a board holds for the player, for the screens and tests.
struct LocalBoardState {
    LocalBoard board;
    std::optional<int64_t> best;
    std::vector<int64_t> recent;  // newest first, at most kLocalRecentScores
};

struct LocalAchievementState {
    LocalAchievement achievement;
    double progress = 0.0;  // 0 … 100
    bool unlocked = false;
};

// A post the online client keeps until its service has taken it: what makes the offline
// queue survive a crash, a kill or a week without network.
struct QueuedPost {
    std::string id;      // the client-made id the service tells retries apart by
    std::string kind;    // "run" or "progress"
    std::string target;  // the achievement's identifier for "progress"
    std::string body;    // the request body, sent as it was made
};

// Most posts the queue keeps; a post beyond is refused (and said so once).
inline constexpr int kMaxQueuedPosts = 2000;

// The device's account on an online service: the token the service gave it once.
struct DeviceAccount {
    std::string token;
    std::string player;  // the name the service shows
};

class LocalGamesService : public GamesClient {
  public:
    // Whether the service's file could be used; without it sign-in fails and the player
    // plays on signed out.
    virtual bool available() const = 0;
    // Whether the local profile exists (made at the first sign-in).
    virtual bool hasProfile() const = 0;
    virtual std::vector<LocalBoardState> boards() const = 0;
    virtual std::vector<LocalAchievementState> achievements() const = 0;

    // The offline queue of the online client, in the same file. Each call commits; false
    // when the file cannot take it (or the queue is full).
    virtual bool QueuePost(const QueuedPost& post) = 0;
    // The oldest posts first, at most limit.
    virtual std::vector<QueuedPost> QueuedPosts(int limit) const = 0;
    virtual int queuedPosts(std::string_view kind = {}) const = 0;
    virtual bool DropPost(const std::string& id) = 0;
    // The device account for a service address (none until the service made one). The file
    // holding a token is made readable by its owner only.
    virtual std::optional<DeviceAccount> Account(const std::string& service) const = 0;
    virtual bool SaveAccount(const std::string& service, const DeviceAccount& account) = 0;
    virtual bool ForgetAccount(const std::string& service) = 0;
};

// The service on its file (folders made as needed). A damaged file, or one of another
// program, is reported once and moved aside under a new name, never replacing a file; the
// service then stays signed out until the next start, which begins a fresh file. A file that
// cannot be opened is reported once and the service stays signed out.
std::unique_ptr<LocalGamesService> OpenLocalGamesService(const std::string& path,
                                                         LocalGamesCatalogue catalogue);
// The same service held in memory (nothing kept after the process).
std::unique_ptr<LocalGamesService> MakeMemoryLocalGamesService(LocalGamesCatalogue catalogue);

// The service's file beside the preference store at prefsPath: games.sqlite in the same
// folder (prefsPath + ".games" should the store itself be named so).
std::string LocalGamesPathBeside(const std::string& prefsPath);

}  // namespace gpr

// The service's HTTP API, version 1. Every body is JSON; every error is
// {"error": "...", "field": "..."} with a 4xx or 5xx status.
//
//   GET  /v1/health                           200 {"status": "ok", "schemaVersion": N}
//   POST /v1/sign-in                          no token: 201 {"token", "player", "created": true}
//                                             Authorization: Bearer TOKEN: 200 {"player", ...}
//   POST /v1/runs                             {"id", "level", "car", "outcome", "score",
//                                              "backFlips", "frontFlips", "run"} -> 202 (new)
//                                             or 200 (posted before) {"id", "state", ...}
//   GET  /v1/runs/{id}                        the account's own run {"id", "state", "reason"}
//   POST /v1/achievements/{id}/progress       {"id", "progress"} -> {"achievement",
//                                              "progress", "unlocked"}
//   GET  /v1/achievements                     {"achievements": [{"id", "progress",
//                                              "unlocked"}]}
//   GET  /v1/leaderboards/{board}/top?limit=N {"entries": [{"rank", "score", "player"}]}
//   GET  /v1/leaderboards/{board}/me          {"rank", "score", "player", "pending",
//                                              "refused"}
//   GET  /v1/leaderboards/{board}/around?count=N
//                                             {"entries": [...], "player": {...}}
//
// Every request but health and top needs the device token. Boards are named by their
// identifiers in the game's menu configuration.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "Catalogue.h"
#include "Db.h"
#include "GamesStore.h"
#include "HttpServer.h"
#include "RankCache.h"
#include "RateLimiter.h"

namespace gpr::server {

struct ServiceOptions {
    RateLimit perAddress{100.0, 400.0};  // every request from one address
    RateLimit perAccount{20.0, 100.0};   // every request of one account
    RateLimit signUps{0.5, 20.0};        // new accounts from one address
    bool limitRates = true;
    // Take the client's address from the last X-Forwarded-For entry (behind a proxy that
    // writes it; never on a server clients reach directly).
    bool trustForwardedFor = false;
    bool accessLog = false;
    int dbWaitMilliseconds = 2000;      // wait for a free database connection
    double rankRefreshSeconds = 1.0;    // how often the rank caches read the changes
    double rankOverlapSeconds = 10.0;   // changes read again each time (late commits)
    double rankRebuildSeconds = 600.0;  // how often the caches are built afresh
};

class GamesService {
  public:
    GamesService(SqlPool& pool, const Catalogue& catalogue, ServiceOptions options);
    ~GamesService();

    // Builds the rank caches from the database and starts keeping them up to date.
    Status StartRankCaches();
    // Puts the routes on server.
    void Install(httplib::Server& server);
    // Reads the changes into the rank caches now (tests).
    void RefreshRanks();

  private:
    struct Board;
    struct Request;
    void Handle(const httplib::Request& req, httplib::Response& res,
                void (GamesService::*handler)(Request&));
    void Health(Request& r);
    void SignIn(Request& r);
    void PostRun(Request& r);
    void GetRun(Request& r);
    void PostProgress(Request& r);
    void GetAchievements(Request& r);
    void Top(Request& r);
    void Me(Request& r);
    void Around(Request& r);
    bool Authenticate(Request& r);
    // Accounts by token hash, remembered for a minute: the lookup every request needs.
    bool KnownAccount(const std::string& tokenHash, Account& account);
    void RememberAccount(const std::string& tokenHash, const Account& account);
    const Board* FindBoard(Request& r);
    // The board a request names and its one count query value (countName null: none may be
    // given); null once the request was refused.
    const Board* BoardQuery(Request& r, const char* countName, int lo, int hi, int fallback,
                            int& count);
    // The signed-in account's standing on board; none once the request was refused.
    std::optional<OwnStanding> Own(Request& r, const Board& board);
    Status BuildCache(Board& board);
    void RefreshLoop();

    SqlPool& pool_;
    const Catalogue& catalogue_;
    ServiceOptions options_;
    RateLimiter perAddress_, perAccount_, signUps_;
    std::vector<std::unique_ptr<Board>> boards_;
    static constexpr size_t kRememberedAccounts = 200000;
    std::mutex accountsMutex_;
    std::unordered_map<std::string, std::pair<Account, std::chrono::steady_clock::time_point>>
        accounts_;
    std::thread refresher_;
    std::mutex refreshMutex_;
    std::condition_variable refreshWake_;
    bool stopping_ = false;
};

}  // namespace gpr::server

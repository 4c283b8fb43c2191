/*
 * Serves the game's HTTP API with cpp-httplib and keeps the leaderboard ranks in memory. Install
 * binds each path to a member function. A request first passes the per-address rate check, then
 * Handle wraps it in a Request, and the handler checks its input, calls Authenticate where an
 * account is needed, asks the store and writes JSON. Ranks come from a RankCache per board, which
 * a background thread feeds from the database, so they can lag behind the stored scores.
 * StartRankCaches must succeed before ranks mean anything. refreshMutex_ guards the stop flag and
 * the boards' cursors, topMutex a board's top list.
 */
#include "Api.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "GamesStore.h"
#include "Migrations.h"
#include "Requests.h"
#include "RunIntake.h"
#include "Secrets.h"
#include "ServerLog.h"

namespace gpr::server {

using Json = nlohmann::json;

// One leaderboard as served. It holds a mutex and so cannot be copied or moved, which is why
// boards_ keeps it through unique_ptr and handlers can hold a plain pointer to it.
struct GamesService::Board {
    BoardInfo info;
    RankCache cache;
    // Read and written under refreshMutex_. It moves on only after a complete read, so a pass that
    // fails halfway is repeated from the same point.
    std::string cursorTime;  // changes after this were not read yet
    // The first 100 entries as last read, for every top request until they are a refresh
    // interval old (the ranks are that old at most anyway).
    mutable std::mutex topMutex;
    // Mutable because handlers see the board as const yet refresh this list. Touch it and topRead
    // only with topMutex held.
    mutable std::vector<BoardEntry> top;
    mutable std::chrono::steady_clock::time_point topRead{};
};

// One request on its way through: the connection it borrowed, the account it acts for.
struct GamesService::Request {
    // References into httplib's own objects, valid only while the handler runs, so a Request must
    // not be kept or handed to another thread.
    const httplib::Request& req;
    httplib::Response& res;
    std::string address;
    // Starts empty. Authenticate fills it, or a handler that needs no account does so itself.
    // Dereference it only after one of the two has succeeded.
    SqlPool::Lease db;
    Account account;

    void Reply(int status, const Json& body) {
        res.status = status;
        // Compact output. The replace handler turns invalid UTF-8 into the replacement character,
        // where the default would throw in the middle of a reply.
        res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace),
                        "application/json");
    }
    void Refuse(const ApiError& e) {
        res.status = e.status;
        res.set_content(e.Json(), "application/json");
    }
    void Refuse(int status, const std::string& field, const std::string& message) {
        Refuse(ApiError{status, field, message});
    }
    // The database failed under the request: a 503 the client retries later. The message
    // stays in the log; the client learns only that the store is unavailable.
    void StoreFailed(const SqlError& e) {
        ServerLog::Error("database: " + e.message);
        Refuse(503, "", "the store is unavailable, try again later");
        res.set_header("Retry-After", "2");
    }
};

namespace {

Json EntryJson(const BoardEntry& e) {
    return Json{{"rank", e.rank}, {"score", e.total}, {"player", e.player}};
}

// Query values the request may carry; any other is refused by name.
bool OnlyParams(const httplib::Request& req, std::initializer_list<const char*> allowed,
                ApiError& error) {
    // A repeated key appears once per value in this multimap, so the count is asked for
    // separately: limit=5&limit=9 is refused rather than one of the two being picked. With an
    // empty allowed list, any parameter is refused.
    for (const auto& [key, value] : req.params) {
        bool known = false;
        for (const char* a : allowed)
            known = known || key == a;
        if (!known || req.get_param_value_count(key) > 1) {
            // The name is the client's own text and goes back in the reply, so it is cut to 64
            // characters.
            error = {400, key.substr(0, 64),
                     known ? "given more than once" : "not a query value of this request"};
            return false;
        }
    }
    return true;
}

std::string RetryAfter(double seconds) {
    // The header takes whole seconds. Rounding up keeps a client from returning too early, and the
    // floor of 1 avoids telling it to retry at once: 0.2 gives 1, 2.1 gives 3, 0 gives 1.
    return std::to_string(std::max(1, static_cast<int>(std::ceil(seconds))));
}

}  // namespace

GamesService::GamesService(SqlPool& pool, const Catalogue& catalogue, ServiceOptions options)
    : pool_(pool),
      catalogue_(catalogue),
      options_(options),
      perAddress_(options.perAddress),
      perAccount_(options.perAccount),
      signUps_(options.signUps) {
    // The set of boards is fixed here. Nothing below adds or removes one, so request threads walk
    // boards_ without a lock.
    for (const BoardInfo& b : catalogue.boards()) {
        auto board = std::make_unique<Board>();
        board->info = b;
        boards_.push_back(std::move(board));
    }
}

GamesService::~GamesService() {
    {
        std::lock_guard<std::mutex> lock(refreshMutex_);
        // Set under the mutex so that the change cannot fall between the loop's check of the flag
        // and its wait. The notification would then be lost and the join would last a whole
        // refresh interval.
        stopping_ = true;
    }
    refreshWake_.notify_all();
    // Not joinable when StartRankCaches was never called or failed, as the thread starts only
    // after every board is built.
    if (refresher_.joinable())
        refresher_.join();
}

// Reads a whole board page by page into a local list and swaps it into the cache at the end. On
// any failure it returns before touching the cache or the cursor, so the old ranks stay in use and
// the next refresh goes on from the old cursor.
Status GamesService::BuildCache(Board& board) {
    SqlPool::Lease db = pool_.Acquire(std::chrono::milliseconds(options_.dbWaitMilliseconds));
    if (!db)
        return Status::Fail("no database connection");
    // Changes from a little before the build are read again afterwards: a row written while
    // the pages are read is not missed.
    auto start = DatabaseNow(*db, options_.rankOverlapSeconds);
    if (!start)
        return Status::Fail(start.error.message);
    std::vector<TotalRow> all;
    int64_t after = 0;
    for (;;) {
        auto page = BoardPage(*db, board.info.kind, after, 100000);
        if (!page)
            return Status::Fail(page.error.message);
        const std::vector<TotalRow>& rows = *page.value;
        all.insert(all.end(), rows.begin(), rows.end());
        // A short page is the last one. 250000 rows take pages of 100000, 100000 and 50000;
        // exactly 100000 rows take a second, empty page, which also keeps back() from being called
        // on an empty list. The limit here must equal the one passed to BoardPage.
        if (rows.size() < 100000)
            break;
        after = rows.back().first;
    }
    board.cache.Rebuild(all);
    // BuildCache takes this mutex itself, so callers must not hold it.
    std::lock_guard<std::mutex> lock(refreshMutex_);
    board.cursorTime = *start.value;
    return Status::Ok();
}

// Builds the boards one after another on the calling thread and stops at the first failure, naming
// the board. Call it once: assigning to refresher_ while it still holds a running thread would end
// the program.
Status GamesService::StartRankCaches() {
    for (auto& b : boards_) {
        if (Status s = BuildCache(*b); !s)
            return Status::Fail("cannot build the " + b->info.kind +
                                " board's ranks: " + s.error());
    }
    refresher_ = std::thread([this] { RefreshLoop(); });
    return Status::Ok();
}

// Brings each cache up to date with the rows changed since its cursor. Any failure ends the whole
// pass, leaving the boards not yet finished for the next one.
void GamesService::RefreshRanks() {
    SqlPool::Lease db = pool_.Acquire(std::chrono::milliseconds(options_.dbWaitMilliseconds));
    if (!db)
        return;
    for (auto& b : boards_) {
        std::string from;
        {
            std::lock_guard<std::mutex> lock(refreshMutex_);
            from = b->cursorTime;
        }
        // Taken before the changes are read, less the overlap. A row written during the read is
        // then later than the new cursor and is picked up next time, at the price of reading some
        // rows twice.
        auto next = DatabaseNow(*db, options_.rankOverlapSeconds);
        if (!next)
            return;
        std::string time = from;
        int64_t account = 0;
        for (;;) {
            auto page = BoardChanges(*db, b->info.kind, time, account, 20000);
            if (!page)
                return;
            for (const auto& [id, total] : page.value->rows)
                b->cache.Apply(id, total);
            if (page.value->rows.size() < 20000)
                break;
            // Time and account together mark the place to go on from. Many rows can share one
            // time, so with time alone a full page of 20000 equal times would either repeat
            // forever or skip the rest.
            time = page.value->lastTime;
            account = page.value->lastAccount;
        }
        std::lock_guard<std::mutex> lock(refreshMutex_);
        b->cursorTime = *next.value;
    }
}

void GamesService::RefreshLoop() {
    using Clock = std::chrono::steady_clock;
    auto lastRebuild = Clock::now();
    std::unique_lock<std::mutex> lock(refreshMutex_);
    while (!stopping_) {
        // Waits without a predicate: a spurious wake merely refreshes early, and the flag is
        // checked right after. The interval may be fractional, 0.5 seconds becoming 500 ms.
        refreshWake_.wait_for(
            lock, std::chrono::milliseconds(static_cast<long>(options_.rankRefreshSeconds * 1000)));
        if (stopping_)
            break;
        // Released for the database work because BuildCache and RefreshRanks lock the same mutex
        // and would deadlock. It also lets the destructor set stopping_ meanwhile; the loop
        // condition sees that once the lock is taken back.
        lock.unlock();
        if (Clock::now() - lastRebuild >
            std::chrono::milliseconds(static_cast<long>(options_.rankRebuildSeconds * 1000))) {
            // Set before the work, so a failed rebuild is not tried again until the next interval.
            // The refreshes in between carry on with the existing cache.
            lastRebuild = Clock::now();
            for (auto& b : boards_)
                (void)BuildCache(*b);
        } else {
            RefreshRanks();
        }
        lock.lock();
    }
}

void GamesService::Install(httplib::Server& server) {
    // Adapts a member function to httplib's handler type. The closures keep this, so the service
    // must outlive the server's handling of requests.
    auto route = [this](void (GamesService::*handler)(Request&)) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            Handle(req, res, handler);
        };
    };
    server.Get("/v1/health", route(&GamesService::Health));
    server.Post("/v1/sign-in", route(&GamesService::SignIn));
    server.Post("/v1/runs", route(&GamesService::PostRun));
    // The group becomes matches[1], which the handlers read as the identifier. It stops at a slash
    // and at 128 characters; a longer one matches no route and ends as a 404 from the error
    // handler.
    server.Get(R"(/v1/runs/([^/]{1,128}))", route(&GamesService::GetRun));
    server.Post(R"(/v1/achievements/([^/]{1,128})/progress)", route(&GamesService::PostProgress));
    server.Get("/v1/achievements", route(&GamesService::GetAchievements));
    server.Get(R"(/v1/leaderboards/([^/]{1,128})/top)", route(&GamesService::Top));
    server.Get(R"(/v1/leaderboards/([^/]{1,128})/me)", route(&GamesService::Me));
    server.Get(R"(/v1/leaderboards/([^/]{1,128})/around)", route(&GamesService::Around));

    const bool forwarded = options_.trustForwardedFor;
    const bool limit = options_.limitRates;
    // Before the body is read: an address over its rate costs no more than its headers.
    server.set_pre_routing_handler(
        [this, forwarded, limit](const httplib::Request& req, httplib::Response& res) {
            std::string address = req.remote_addr;
            if (forwarded && req.has_header("X-Forwarded-For")) {
                std::string chain = req.get_header_value("X-Forwarded-For");
                size_t comma = chain.rfind(',');
                // Each proxy appends the address it saw, so the last entry comes from the nearest
                // one, while earlier entries may be whatever the client sent. From "one, two" this
                // takes " two", and the loop below strips the space.
                address = chain.substr(comma == std::string::npos ? 0 : comma + 1);
                while (!address.empty() && address.front() == ' ')
                    address.erase(address.begin());
            }
            double wait = 0.0;
            if (limit && !perAddress_.Take("a:" + address, &wait)) {
                res.status = 429;
                res.set_header("Retry-After", RetryAfter(wait));
                res.set_header("Connection", "close");
                res.set_content(ApiError{429, "", "too many requests from this address"}.Json(),
                                "application/json");
                // Handled ends the request here with the reply above; Unhandled lets it go on to
                // the routes.
                return httplib::Server::HandlerResponse::Handled;
            }
            return httplib::Server::HandlerResponse::Unhandled;
        });
    // httplib also calls this for error replies the handlers wrote themselves. Those have a body
    // and are left alone; only bare ones, such as an unmatched path, get a JSON body here.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return;
        const char* what = res.status == 404   ? "no such endpoint"
                           : res.status == 413 ? "the body is too large"
                                               : "the request cannot be read";
        res.set_content(ApiError{res.status, "", what}.Json(), "application/json");
    });
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            ServerLog::Error("a request handler failed");
            res.status = 500;
            res.set_content(ApiError{500, "", "internal error"}.Json(), "application/json");
        });
    if (options_.accessLog) {
        server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // Method, path and status only: never a header (the token) or a body.
            ServerLog::Info(req.method + " " + req.path + " " + std::to_string(res.status));
        });
    }
}

void GamesService::Handle(const httplib::Request& req, httplib::Response& res,
                          void (GamesService::*handler)(Request&)) {
    Request r{req, res, req.remote_addr, {}, {}};
    res.set_header("Cache-Control", "no-store");
    (this->*handler)(r);
}

// On true, r.db holds a connection and r.account is filled, which the handlers rely on when they
// dereference r.db. On false the refusal is already written and the caller must simply return.
bool GamesService::Authenticate(Request& r) {
    const std::string token = BearerToken(r.req.get_header_value("Authorization"));
    if (token.empty()) {
        r.Refuse(401, "Authorization", "a device token is needed: sign in first");
        return false;
    }
    if (!r.db)
        r.db = pool_.Acquire(std::chrono::milliseconds(options_.dbWaitMilliseconds));
    if (!r.db) {
        r.StoreFailed({"no connection", "", true});
        return false;
    }
    const std::string hash = Sha256(token);
    // Only the token's hash is used as a key, in memory as in the database. A hit saves the
    // account query; the connection is taken regardless, since the callers need it for their own
    // queries.
    if (!KnownAccount(hash, r.account)) {
        auto found = FindAccount(*r.db, hash);
        if (!found) {
            r.StoreFailed(found.error);
            return false;
        }
        // The outer result tells whether the query worked, the inner optional whether an account
        // was found. Unknown tokens are not remembered, so each such request queries again.
        if (!*found.value) {
            r.Refuse(401, "Authorization", "the device token is not known here");
            return false;
        }
        r.account = **found.value;
        RememberAccount(hash, r.account);
    }
    double wait = 0.0;
    if (options_.limitRates && !perAccount_.Take("u:" + std::to_string(r.account.id), &wait)) {
        r.res.set_header("Retry-After", RetryAfter(wait));
        r.Refuse(429, "", "too many requests from this account");
        return false;
    }
    return true;
}

// Copies the account out under the lock, since another thread may clear the map right afterwards.
// An expired entry counts as unknown and stays until it is overwritten or the map is cleared.
bool GamesService::KnownAccount(const std::string& tokenHash, Account& account) {
    std::lock_guard<std::mutex> lock(accountsMutex_);
    auto it = accounts_.find(tokenHash);
    if (it == accounts_.end() || std::chrono::steady_clock::now() > it->second.second)
        return false;
    account = it->second.first;
    return true;
}

void GamesService::RememberAccount(const std::string& tokenHash, const Account& account) {
    std::lock_guard<std::mutex> lock(accountsMutex_);
    // Bounded: past the limit the cache starts again (each entry is one query to make again).
    if (accounts_.size() >= kRememberedAccounts)
        accounts_.clear();
    // For up to a minute a change to the account in the database goes unseen here.
    accounts_[tokenHash] = {account, std::chrono::steady_clock::now() + std::chrono::minutes(1)};
}

// Null means the 404 is already written. Works only on routes whose pattern captures the board's
// identifier.
const GamesService::Board* GamesService::FindBoard(Request& r) {
    const std::string id = r.req.matches[1];
    for (const auto& b : boards_) {
        if (b->info.id == id)
            return b.get();
    }
    r.Refuse(404, "board", "no board has that identifier");
    return nullptr;
}

void GamesService::Health(Request& r) {
    r.db = pool_.Acquire(std::chrono::milliseconds(options_.dbWaitMilliseconds));
    if (!r.db) {
        r.Reply(503, {{"status", "unavailable"}, {"error", "no database connection"}});
        return;
    }
    auto version = SchemaVersion(*r.db);
    if (!version) {
        r.Reply(503, {{"status", "unavailable"}, {"error", "the database does not answer"}});
        return;
    }
    r.Reply(200, {{"status", "ok"}, {"schemaVersion", version.value()}});
}

// With an Authorization header this confirms the existing account and never makes a new one: an
// unknown token gets a 401. Without the header it creates an account, limited per address.
void GamesService::SignIn(Request& r) {
    if (auto body = ParseSignIn(r.req.body); !body) {
        r.Refuse(body.error);
        return;
    }
    if (r.req.has_header("Authorization")) {
        if (!Authenticate(r))
            return;
        r.Reply(200, {{"player", r.account.name}, {"created", false}});
        return;
    }
    double wait = 0.0;
    if (options_.limitRates && !signUps_.Take("s:" + r.address, &wait)) {
        r.res.set_header("Retry-After", RetryAfter(wait));
        r.Refuse(429, "", "too many new accounts from this address");
        return;
    }
    r.db = pool_.Acquire(std::chrono::milliseconds(options_.dbWaitMilliseconds));
    if (!r.db) {
        r.StoreFailed({"no connection", "", true});
        return;
    }
    const std::string token = NewToken();
    if (token.empty()) {
        r.Refuse(503, "", "no token can be made now");
        return;
    }
    auto made = CreateAccount(*r.db, Sha256(token));
    if (!made) {
        r.StoreFailed(made.error);
        return;
    }
    // The only time the token leaves the server; the database holds its hash.
    r.Reply(201, {{"token", token}, {"player", made.value->name}, {"created", true}});
}

void GamesService::PostRun(Request& r) {
    auto report = ParseRunReport(r.req.body);
    if (!report) {
        r.Refuse(report.error);
        return;
    }
    // The parser knows only a general range of levels, the catalogue how many there are. With 12
    // levels, a report for level 13 stops here.
    if (report.value->run.level > catalogue_.levelCount()) {
        r.Refuse(422, "level",
                 "this service has no level " + std::to_string(report.value->run.level));
        return;
    }
    auto accepted = TakeRun(*report.value, catalogue_);
    if (!accepted) {
        r.Refuse(accepted.error);
        return;
    }
    if (!Authenticate(r))
        return;
    // Qualified because the member function of the same name would hide the store's free function.
    auto posted = server::PostRun(*r.db, r.account.id, report.value->clientId, *accepted.value);
    if (!posted) {
        r.StoreFailed(posted.error);
        return;
    }
    const RunState& s = posted.value->state;
    switch (posted.value->outcome) {
        case PostOutcome::IdTaken:
            r.Refuse(409, "id", "this id was used for another run");
            return;
        case PostOutcome::OtherPlayers:
            r.Refuse(409, "run", "this run was posted by another player");
            return;
        case PostOutcome::Added:
        case PostOutcome::Repeated:
            break;
    }
    Json body{
        {"id", report.value->clientId}, {"state", s.state}, {"level", s.level}, {"score", s.score}};
    if (!s.reason.empty())
        body["reason"] = s.reason;
    // 202 for a run stored by this request, 200 for one already there, so a client that lost the
    // first reply can post the same run again.
    r.Reply(posted.value->outcome == PostOutcome::Added ? 202 : 200, body);
}

void GamesService::GetRun(Request& r) {
    const std::string id = r.req.matches[1];
    if (!IsClientId(id)) {
        r.Refuse(400, "id", "must be 8 to 64 of the letters A-Z a-z, digits, - and _");
        return;
    }
    if (!Authenticate(r))
        return;
    auto found = FindRun(*r.db, r.account.id, id);
    if (!found) {
        r.StoreFailed(found.error);
        return;
    }
    // Another account's run is as absent as one never posted.
    if (!*found.value) {
        r.Refuse(404, "id", "no run of yours has this id");
        return;
    }
    const RunState& s = **found.value;
    Json body{{"id", s.clientId}, {"state", s.state}, {"level", s.level}, {"score", s.score}};
    if (!s.reason.empty())
        body["reason"] = s.reason;
    r.Reply(200, body);
}

void GamesService::PostProgress(Request& r) {
    // The identifier and the body are checked before Authenticate, so a malformed request takes no
    // connection from the pool.
    const AchievementInfo* a = catalogue_.FindAchievement(std::string(r.req.matches[1]));
    if (a == nullptr) {
        r.Refuse(404, "achievement", "no achievement has that identifier");
        return;
    }
    auto body = ParseProgress(r.req.body);
    if (!body) {
        r.Refuse(body.error);
        return;
    }
    if (!Authenticate(r))
        return;
    auto state = ReportProgress(*r.db, r.account.id, *a, body.value->progress);
    if (!state) {
        r.StoreFailed(state.error);
        return;
    }
    r.Reply(200, {{"achievement", a->id},
                  {"progress", state.value->progress},
                  {"unlocked", state.value->unlocked}});
}

void GamesService::GetAchievements(Request& r) {
    if (!Authenticate(r))
        return;
    auto states = AccountAchievements(*r.db, r.account.id);
    if (!states) {
        r.StoreFailed(states.error);
        return;
    }
    Json list = Json::array();
    // Walks the catalogue rather than the stored rows, so each achievement is listed in catalogue
    // order, at 0 and locked if the account has no row. Rows are matched by kind; the client sees
    // the id.
    for (const AchievementInfo& a : catalogue_.achievements()) {
        double progress = 0.0;
        bool unlocked = false;
        for (const AchievementState& s : *states.value) {
            if (s.kind == a.kind) {
                progress = s.progress;
                unlocked = s.unlocked;
            }
        }
        list.push_back({{"id", a.id}, {"progress", progress}, {"unlocked", unlocked}});
    }
    r.Reply(200, {{"achievements", list}});
}

// The checks shared by the board requests. Null means a refusal is already written. A null
// countName means the request takes no parameters, and count is then left as it was.
const GamesService::Board* GamesService::BoardQuery(Request& r, const char* countName, int lo,
                                                    int hi, int fallback, int& count) {
    const Board* board = FindBoard(r);
    if (board == nullptr)
        return nullptr;
    ApiError error;
    const bool known =
        countName != nullptr ? OnlyParams(r.req, {countName}, error) : OnlyParams(r.req, {}, error);
    if (!known) {
        r.Refuse(error);
        return nullptr;
    }
    if (countName != nullptr) {
        auto parsed = ParseCount(countName, r.req.get_param_value(countName), lo, hi, fallback);
        if (!parsed) {
            r.Refuse(parsed.error);
            return nullptr;
        }
        count = *parsed.value;
    }
    return board;
}

// An empty result means the reply is already written. An account without a score is not that case:
// it returns a standing whose total is empty.
std::optional<OwnStanding> GamesService::Own(Request& r, const Board& board) {
    if (!Authenticate(r))
        return std::nullopt;
    auto own = OwnEntry(*r.db, board.info.kind, r.account.id);
    if (!own) {
        r.StoreFailed(own.error);
        return std::nullopt;
    }
    return *own.value;
}

void GamesService::Top(Request& r) {
    int limit = 0;
    const Board* board = BoardQuery(r, "limit", 1, 100, 10, limit);
    if (board == nullptr)
        return;
    // Taken before the lock, so waiting for the pool does not hold up other readers of the list.
    r.db = pool_.Acquire(std::chrono::milliseconds(options_.dbWaitMilliseconds));
    if (!r.db) {
        r.StoreFailed({"no connection", "", true});
        return;
    }
    std::vector<BoardEntry> top;
    {
        std::lock_guard<std::mutex> lock(board->topMutex);
        const auto now = std::chrono::steady_clock::now();
        if (now - board->topRead >
            std::chrono::milliseconds(static_cast<long>(options_.rankRefreshSeconds * 1000))) {
            // Read with topMutex held: when the list has aged, one request queries while the
            // others wait and then find it fresh. It fetches 100, the largest limit allowed, so
            // one list serves every limit.
            auto read = TopEntries(*r.db, board->info.kind, 100);
            if (!read) {
                r.StoreFailed(read.error);
                return;
            }
            board->top = std::move(*read.value);
            board->topRead = now;
        }
        // Copied out so that the reply is built without the lock. The smaller of limit and size is
        // taken: limit 10 on a board of 3 gives 3.
        top.assign(board->top.begin(),
                   board->top.begin() + std::min<std::ptrdiff_t>(
                                            limit, static_cast<std::ptrdiff_t>(board->top.size())));
    }
    Json entries = Json::array();
    for (const BoardEntry& e : top)
        entries.push_back(EntryJson(e));
    r.Reply(200, {{"entries", entries}});
}

void GamesService::Me(Request& r) {
    int unused = 0;
    const Board* board = BoardQuery(r, nullptr, 0, 0, 0, unused);
    if (board == nullptr)
        return;
    std::optional<OwnStanding> own = Own(r, *board);
    if (!own)
        return;
    const OwnStanding& s = *own;
    Json body{{"player", r.account.name}, {"pending", s.pending}};
    // The score is read from the database now, the rank from the cache, so right after a change
    // the rank may belong to an older state of the board. No score gives null and rank 0.
    if (s.total) {
        body["score"] = *s.total;
        body["rank"] = board->cache.RankOf(*s.total);
    } else {
        body["score"] = nullptr;
        body["rank"] = 0;
    }
    if (!s.refusedId.empty())
        body["refused"] = {{"id", s.refusedId}, {"reason", s.refusedReason}};
    else
        body["refused"] = nullptr;
    r.Reply(200, body);
}

void GamesService::Around(Request& r) {
    int count = 0;
    const Board* board = BoardQuery(r, "count", 1, 25, 5, count);
    if (board == nullptr)
        return;
    std::optional<OwnStanding> own = Own(r, *board);
    if (!own)
        return;
    Json entries = Json::array();
    Json player = nullptr;
    // Without a total the reply is still a 200, with an empty list and a null player.
    if (own->total) {
        const int64_t total = *own->total;
        auto near = NeighbourEntries(*r.db, board->info.kind, r.account.id, total, count);
        if (!near) {
            r.StoreFailed(near.error);
            return;
        }
        // Walked in reverse, so the first element of above lands next to the player: above {a1,
        // a2} and below {b1, b2} give a2, a1, player, b1, b2.
        for (auto it = near.value->above.rbegin(); it != near.value->above.rend(); ++it) {
            BoardEntry e = *it;
            // Ranks for neighbours and player alike come from the cache, by total alone, so they
            // agree with what Me reports.
            e.rank = board->cache.RankOf(e.total);
            entries.push_back(EntryJson(e));
        }
        BoardEntry self{board->cache.RankOf(total), r.account.id, r.account.name, total};
        player = EntryJson(self);
        entries.push_back(player);
        for (BoardEntry e : near.value->below) {
            e.rank = board->cache.RankOf(e.total);
            entries.push_back(EntryJson(e));
        }
    }
    r.Reply(200, {{"entries", entries}, {"player", player}});
}

}  // namespace gpr::server

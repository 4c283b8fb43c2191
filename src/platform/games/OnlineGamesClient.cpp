/*
 * Plays against an online games service while a local one stands behind it. Runs and achievement
 * progress are first written to the local queue; each pump then sends the oldest post, one at a
 * time, and drops it once the service has taken or refused it. Answers arrive through the
 * transport, wait in a locked inbox and are handled in the pump, so the client's own state needs
 * no lock. Failed contacts start a growing wait, during which screens and scores come from the
 * local service. Nothing is sent before ActivateDefault. The free functions check service
 * addresses and build post ids and run bodies.
 */
#include "platform/games/OnlineGamesClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/games/Base64.h"
#include "platform/games/LocalGamesScreens.h"
#include "platform/scene/Engine.h"

namespace gpr {

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Expects a host already in lower case and without its port, as CheckServiceAddress passes it; an
// IPv6 host keeps its brackets.
bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8, written as four numbers.
    if (host.rfind("127.", 0) != 0)
        return false;
    // Starts at 1 because n dots separate n + 1 numbers: three dots give 4. Any other character
    // ends the test, so a domain name that merely begins with "127." does not pass for this
    // machine.
    int parts = 1;
    for (char c : host) {
        if (c == '.')
            ++parts;
        else if (c < '0' || c > '9')
            return false;
    }
    return parts == 4;
}

// For a path segment: everything but the unreserved characters percent-encoded.
std::string Escape(const std::string& s) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // The upper four bits come first, so '/' (0x2F) becomes %2F and cannot split an
            // identifier into two path segments. The unsigned copy matters for bytes above 127,
            // which would give a negative index as plain char.
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

// The service could not be reached or asks to be left alone for now: the post waits.
bool TryLater(const HttpResponse& r) {
    // Status 0 stands for no HTTP answer at all. Every other 4xx counts as a real answer: asking
    // again later would not change it.
    return r.status == 0 || r.status == 429 || r.status >= 500;
}

// Text for the log: the transport's error when nothing came back, otherwise the status with the
// body's "error" string if there is one, as in "HTTP 400: bad id".
std::string WhyNot(const HttpResponse& r) {
    if (r.status == 0)
        return r.error.empty() ? "no answer" : r.error;
    // With exceptions switched off, a body that is not JSON parses to a discarded value, which is
    // not an object, so only the status is reported.
    Json j = Json::parse(r.body, nullptr, false);
    std::string message = j.is_object() && j.contains("error") && j["error"].is_string()
                              ? j["error"].get<std::string>()
                              : "";
    return "HTTP " + std::to_string(r.status) + (message.empty() ? "" : ": " + message);
}

// Gives an empty object for malformed JSON or another JSON type, so callers may index the result
// without a check; a missing key then reads as null.
Json ParseObject(const HttpResponse& r) {
    Json j = Json::parse(r.body, nullptr, false);
    return j.is_object() ? j : Json::object();
}

// Gives 0 for a missing key and for any value not written as an integer, 12.0 included. Where 0
// must differ from absent, as with "score", callers test the key themselves first.
int64_t IntOf(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

std::string TextOf(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<OnlineEntry> EntriesOf(const Json& list) {
    std::vector<OnlineEntry> out;
    if (!list.is_array())
        return out;
    for (const Json& e : list) {
        // The cap of 100 bounds what an overlong answer can put on a screen; elements that are not
        // objects are skipped without using up a place.
        if (e.is_object() && out.size() < 100)
            out.push_back({IntOf(e, "rank"), IntOf(e, "score"), TextOf(e, "player")});
    }
    return out;
}

// Apart from the inbox, all state here belongs to the thread that pumps. Handlers and posted
// callbacks capture this, which holds because they run only from that thread's pumping and
// delivery, never from the transport's.
class OnlineGamesClient final : public GamesClient {
  public:
    OnlineGamesClient(std::unique_ptr<LocalGamesService> local,
                      std::unique_ptr<GamesTransport> transport, OnlineGamesOptions options)
        : local_(std::move(local)),
          transport_(std::move(transport)),
          options_(std::move(options)),
          inbox_(std::make_shared<Inbox>()) {}

    // The transport's thread stops before anything it could hand answers to goes.
    ~OnlineGamesClient() override { transport_.reset(); }

    // Either half is enough: a stored account counts even when the service is out of reach, and a
    // local profile counts without any account. Before activation the answer is false whatever the
    // file holds.
    bool IsSignedIn() const override {
        return activated_ && (account_.has_value() || local_->IsSignedIn());
    }

    void ActivateDefault() override {
        if (activated_)
            return;
        // Set before the rest, and the switch that lets PumpNetwork contact the service. Later
        // calls return early, so the stored account is read once.
        activated_ = true;
        local_->ActivateDefault();
        account_ = local_->Account(options_.service);
        // A device that has its account is signed in from the start, offline profile included.
        if (account_)
            local_->SignIn(nullptr);
    }

    // Starts the local and the online sign-in together and answers the callback once, with true if
    // either succeeded.
    void SignIn(DoneCallback callback) override {
        if (!activated_) {
            Answer(std::move(callback), false);
            return;
        }
        auto state = std::make_shared<SignInState>();
        state->callback = std::move(callback);
        // Runs after each half. An online success answers at once; an online failure waits for the
        // local result. If local ends first with true, nothing is said until online ends; if
        // online then fails, the callback still gets true. The answered flag stops the half that
        // comes later from answering again.
        auto finish = [this, state] {
            if (state->answered || !state->onlineDone || !(state->onlineOk || state->localDone))
                return;
            state->answered = true;
            Answer(std::move(state->callback), state->onlineOk || state->localOk);
        };
        local_->SignIn([state, finish](bool ok) {
            state->localDone = true;
            state->localOk = ok;
            finish();
        });
        Authenticate([state, finish](bool ok) {
            state->onlineDone = true;
            state->onlineOk = ok;
            finish();
        });
    }

    void ShowAchievementsScreen() override {
        if (!IsSignedIn() || !Engine::HasCurrent())
            return;
        if (!Online()) {
            CloseScreen();
            local_->ShowAchievementsScreen();
            return;
        }
        // An empty object marks the scene the request was made in. If that scene is gone when the
        // answer comes, the reference is null and no screen opens over a different one.
        Ref<SceneObject> asked(SceneObject::Create("GamesScreenPending"));
        Call("GET", "/v1/achievements", "", [this, asked](const HttpResponse& r) {
            if (!Reached(r) || r.status != 200) {
                OpenLocalInstead(asked, false);
                return;
            }
            // Keyed by identifier, with progress and unlocked as the service sees them. Missing or
            // mistyped fields fall back to 0 and false.
            std::map<std::string, std::pair<double, bool>> online;
            Json list = ParseObject(r)["achievements"];
            if (list.is_array()) {
                for (const Json& a : list) {
                    if (!a.is_object())
                        continue;
                    auto p = a.find("progress");
                    auto u = a.find("unlocked");
                    online[TextOf(a, "id")] = {
                        p != a.end() && p->is_number() ? p->get<double>() : 0.0,
                        u != a.end() && u->is_boolean() && u->get<bool>()};
                }
            }
            std::vector<OnlineAchievementView> views;
            // The local catalogue decides which rows appear and in what order. An achievement the
            // service does not mention is still listed, and one known only to the service is not.
            for (const LocalAchievementState& a : local_->achievements()) {
                auto it = online.find(a.achievement.id);
                const bool unlocked = it != online.end() && it->second.second;
                // Reported complete here or there, and not unlocked yet: runs are being
                // checked.
                const bool complete =
                    (it != online.end() && it->second.first >= 100.0) || a.unlocked;
                views.push_back({a.achievement.id, a.achievement.title, a.achievement.description,
                                 unlocked, complete && !unlocked});
            }
            Open(asked, [views] { return BuildOnlineAchievementsScreen(views); });
        });
    }

    // Asks three questions per board and opens one screen when the last answer is in. A single
    // failed answer sends the player to the local leaderboards, so a half-filled screen is never
    // shown.
    void ShowLeaderboardsScreen() override {
        if (!IsSignedIn() || !Engine::HasCurrent())
            return;
        if (!Online()) {
            CloseScreen();
            local_->ShowLeaderboardsScreen();
            return;
        }
        Ref<SceneObject> asked(SceneObject::Create("GamesScreenPending"));
        // Shared by all the handlers, since they outlive this call. Each fills its own board by
        // index.
        auto views = std::make_shared<std::vector<OnlineBoardView>>();
        for (const LocalBoardState& b : local_->boards())
            views->push_back({b.board.id, b.board.title, {}, {}, std::nullopt, 0, ""});
        // Answers still awaited: 2 boards make 6. The handlers run on one thread, so a plain int
        // is enough.
        auto left = std::make_shared<int>(static_cast<int>(views->size()) * 3);
        auto failed = std::make_shared<bool>(false);
        // Runs still in the queue, which the service cannot know of yet. A queued run carries no
        // board here, so the whole count is added to every board's pending number: 2 pending there
        // and 3 kept here show as 5.
        const int64_t keptRuns = local_->queuedPosts("run");
        auto done = [this, asked, views, left, failed](bool ok) {
            *failed = *failed || !ok;
            if (--*left > 0)
                return;
            if (*failed)
                OpenLocalInstead(asked, true);
            else
                Open(asked, [views] { return BuildOnlineLeaderboardsScreen(*views); });
        };
        for (size_t i = 0; i < views->size(); ++i) {
            const std::string board = "/v1/leaderboards/" + Escape((*views)[i].id);
            Call("GET", board + "/top?limit=5", "", [views, i, done](const HttpResponse& r) {
                if (r.status == 200)
                    (*views)[i].top = EntriesOf(ParseObject(r)["entries"]);
                done(r.status == 200);
            });
            Call("GET", board + "/me", "", [views, i, done, keptRuns](const HttpResponse& r) {
                if (r.status == 200) {
                    Json me = ParseObject(r);
                    OnlineBoardView& v = (*views)[i];
                    // No score in the answer means the player has no entry on this board, and
                    // v.player stays empty instead of showing a score of 0.
                    if (me.contains("score") && me["score"].is_number_integer())
                        v.player = OnlineEntry{IntOf(me, "rank"), IntOf(me, "score"),
                                               TextOf(me, "player")};
                    v.pending = IntOf(me, "pending") + keptRuns;
                    if (me.contains("refused") && me["refused"].is_object())
                        v.refused = TextOf(me["refused"], "reason");
                }
                done(r.status == 200);
            });
            Call("GET", board + "/around?count=2", "", [views, i, done](const HttpResponse& r) {
                if (r.status == 200)
                    (*views)[i].around = EntriesOf(ParseObject(r)["entries"]);
                done(r.status == 200);
            });
        }
    }

    void LoadPlayerScore(std::string_view board, ScoreCallback callback) override {
        if (!Online()) {
            local_->LoadPlayerScore(board, std::move(callback));
            return;
        }
        // A copy, because the view's text may be gone by the time the answer arrives.
        std::string id(board);
        Call("GET", "/v1/leaderboards/" + Escape(id) + "/me", "",
             [this, id, cb = std::move(callback)](const HttpResponse& r) mutable {
                 if (r.status != 200) {
                     // Not reachable, or the board is unknown there: the local board answers.
                     local_->LoadPlayerScore(id, std::move(cb));
                     return;
                 }
                 Json me = ParseObject(r);
                 PlayerScoreResult result;
                 // The result is ok even without a score: the service answered, and the player
                 // simply has none on this board.
                 result.ok = true;
                 if (me.contains("score") && me["score"].is_number_integer()) {
                     result.playerScore = me["score"].get<int64_t>();
                     result.playerRank = IntOf(me, "rank");
                 }
                 Post([cb = std::move(cb), result] {
                     if (cb)
                         cb(result);
                 });
             });
    }

    // The local service records the progress and answers the callback; the post to the online
    // service is extra and its outcome is not reported to the caller.
    void ReportProgress(std::string_view achievement, double progress,
                        DoneCallback callback) override {
        local_->ReportProgress(achievement, progress, std::move(callback));
        if (!IsSignedIn() || !std::isfinite(progress))
            return;
        const std::string id(achievement);
        // A report of 130 goes out as 100. The finite test above has to come first, as clamp would
        // let a NaN through.
        const double value = std::clamp(progress, 0.0, 100.0);
        // Every check reports a passed threshold again: one post per achievement and value
        // is enough.
        auto sent = progressPosted_.find(id);
        // Only a rise is posted: after 40, another 40 or a 30 is skipped and 60 goes out. The map
        // lives in memory, so a value may be posted once more after a restart.
        if (sent != progressPosted_.end() && sent->second >= value)
            return;
        bool known = false;
        for (const LocalAchievementState& a : local_->achievements())
            known = known || a.achievement.id == id;
        if (!known)
            return;
        Json body{{"id", NewPostId()}, {"progress", value}};
        // The value is remembered only when the queue took the post; otherwise the next report of
        // the same value tries again. The queue entry and the body share one id, so a resend
        // carries the same one.
        if (local_->QueuePost({body["id"], "progress", id, body.dump()}))
            progressPosted_[id] = value;
    }

    void ReportScore(int64_t score, std::string_view board, DoneCallback callback) override {
        // The service makes its totals from the runs it has verified; the local board keeps
        // the reported one for the offline screens.
        local_->ReportScore(score, board, std::move(callback));
    }

    // One run's reports are one commit of the games file, as offline.
    void BeginBatch() override { local_->BeginBatch(); }
    void EndBatch() override { local_->EndBatch(); }

    void SubmitRun(RunSubmission run, DoneCallback callback) override {
        if (!activated_) {
            Answer(std::move(callback), false);
            return;
        }
        const std::string id = NewPostId();
        // The callback's true means the run is kept in the queue, not that the service has
        // accepted it; sending happens in later pumps.
        Answer(std::move(callback), local_->QueuePost({id, "run", "", RunReportBody(run, id)}));
    }

    // Blocks the calling thread for at most about maxSeconds while it pumps the network itself. It
    // ends early when the queue is empty and nothing is under way, or at a new failure.
    void FinishSending(double maxSeconds) override {
        // Waiting would hold back the very answers it waits for: the posts stay kept and go
        // at the next start.
        if (!activated_ || !transport_->answersWhileBlocked())
            return;
        const auto deadline =
            Clock::now() +
            std::chrono::milliseconds(static_cast<long>(std::max(0.0, maxSeconds) * 1000));
        nextContact_ = Clock::now();  // one more try, whatever the back-off said
        const int failuresBefore = failures_;
        while (Clock::now() < deadline) {
            // Only the network is pumped here. Callbacks that answers post in the meantime wait
            // for the next ordinary delivery.
            PumpNetwork();
            if (failures_ > failuresBefore)
                break;  // unreachable: the posts stay kept
            if (!postInFlight_ && !signingIn_ && local_->queuedPosts() == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

  protected:
    // The network goes first, so a request that an answer passes on to local_ is already made when
    // local_ delivers its callbacks.
    void Pump() override {
        PumpNetwork();
        local_->DeliverCallbacks();
    }

  private:
    // Where the transport leaves its answers. The mutex guards items alone and is held only to add
    // to the list or take it over.
    struct Inbox {
        std::mutex mutex;
        std::vector<std::function<void()>> items;
    };
    struct SignInState {
        DoneCallback callback;
        bool localDone = false, localOk = false, onlineDone = false, onlineOk = false;
        bool answered = false;
    };
    using Handler = std::function<void(const HttpResponse&)>;

    // Posts the callback instead of calling it, so a caller never sees it run inside its own
    // request. An empty callback is allowed.
    void Answer(DoneCallback callback, bool ok) {
        Post([cb = std::move(callback), ok] {
            if (cb)
                cb(ok);
        });
    }

    // Whether to ask the service: there is an account and the last contact did not fail, or
    // the wait after a failure is over.
    bool Online() const {
        return account_.has_value() && (reachable_ || Clock::now() >= nextContact_);
    }

    // Sends a request; handler runs on the main thread at a delivery. A token goes only to the
    // service it came from (the base address is fixed).
    void Call(const std::string& method, const std::string& path, std::string body,
              Handler handler) {
        // The token is read from account_ at this moment. Dropping the account beforehand
        // therefore changes what /v1/sign-in means: with a token it resumes the account, without
        // one it asks for a new one.
        HttpRequest request;
        request.method = method;
        request.url = options_.service + path;
        request.body = std::move(body);
        request.timeoutSeconds = options_.requestSeconds;
        if (account_)
            request.headers.emplace_back("Authorization", "Bearer " + account_->token);
        // The completion holds the inbox, not this, and does nothing but store the answer under
        // the lock; it may run on the transport's thread.
        std::shared_ptr<Inbox> inbox = inbox_;
        transport_->Send(std::move(request),
                         [inbox, handler = std::move(handler)](HttpResponse response) {
                             std::lock_guard<std::mutex> lock(inbox->mutex);
                             inbox->items.push_back(
                                 [handler, response = std::move(response)] { handler(response); });
                         });
    }

    // Notes whether the service answered; false (and the back-off) when it did not.
    bool Reached(const HttpResponse& r) {
        if (TryLater(r)) {
            WentOffline(WhyNot(r));
            return false;
        }
        // The message appears at each return after a failure, but not at the first contact of a
        // session that has had none. Any answer that TryLater does not cover, a 404 for example,
        // counts as reached.
        if (offlineSaid_ && !reachable_)
            Log::Info("Games service " + options_.service + " answers again: sending " +
                      std::to_string(local_->queuedPosts()) + " kept posts");
        reachable_ = true;
        failures_ = 0;
        nextContact_ = Clock::now();
        return true;
    }

    void WentOffline(const std::string& why) {
        reachable_ = false;
        ++failures_;
        // Doubles with each failure in a row: a retrySeconds of 5 gives 5, 10, 20 seconds, up to
        // maxRetrySeconds. Holding the exponent at 16 keeps the power bounded however long the
        // service stays away.
        double wait = options_.retrySeconds * std::pow(2.0, std::min(failures_ - 1, 16));
        wait = std::min(wait, options_.maxRetrySeconds);
        nextContact_ = Clock::now() + std::chrono::milliseconds(static_cast<long>(wait * 1000));
        // offlineSaid_ is never cleared, so the warning comes once per client, however often the
        // connection drops.
        if (!offlineSaid_) {
            offlineSaid_ = true;
            Log::Warning("Games service " + options_.service + " cannot be reached (" + why +
                         "): playing offline. Scores and achievements are kept and sent once it "
                         "answers.");
        }
    }

    // Makes sure the device has an account there: resumes the stored one, or makes one (a
    // stored token the service no longer knows is dropped and a new account made).
    void Authenticate(std::function<void(bool)> done) {
        // Callers that arrive while a sign-in is running join the list and share its result, so
        // two accounts are not requested at once.
        waiters_.push_back(std::move(done));
        if (signingIn_)
            return;
        signingIn_ = true;
        auto finish = [this](bool ok) {
            signingIn_ = false;
            // The flag is cleared and the list emptied before anyone is told, so a waiter may call
            // Authenticate again without changing the vector being walked.
            std::vector<std::function<void(bool)>> waiters = std::exchange(waiters_, {});
            for (auto& w : waiters)
                w(ok);
        };
        if (account_) {
            Call("POST", "/v1/sign-in", "{}", [this, finish](const HttpResponse& r) {
                if (!Reached(r)) {
                    finish(false);
                } else if (r.status == 401) {
                    // The account has to go before MakeAccount, or the request would carry the
                    // rejected token again.
                    account_.reset();
                    local_->ForgetAccount(options_.service);
                    MakeAccount(finish);
                } else {
                    // A status other than 200 fails this sign-in but keeps the account; only a 401
                    // gives it up.
                    finish(r.status == 200);
                }
            });
        } else {
            MakeAccount(finish);
        }
    }

    // Needs account_ to be empty, and ends in exactly one call of finish. Only a 201 with a usable
    // token counts as success.
    void MakeAccount(std::function<void(bool)> finish) {
        Call("POST", "/v1/sign-in", "{}", [this, finish](const HttpResponse& r) {
            if (!Reached(r) || r.status != 201) {
                if (r.status != 0 && !TryLater(r))
                    Log::Warning("Games service " + options_.service +
                                 " refused to make an account: " + WhyNot(r));
                finish(false);
                return;
            }
            Json j = ParseObject(r);
            DeviceAccount account{TextOf(j, "token"), TextOf(j, "player")};
            // An empty token could not identify the device, and the upper bound keeps an absurd
            // one out of the file and the request headers.
            if (account.token.empty() || account.token.size() > 256) {
                finish(false);
                return;
            }
            // Kept before use: a token lost to a crash would strand what it posts.
            if (!local_->SaveAccount(options_.service, account))
                Log::Warning(
                    "The games service account cannot be kept in the games file; it "
                    "lasts until the game ends");
            // Set even when saving failed, so posts can still go out during this session.
            account_ = account;
            finish(true);
        });
    }

    // Moves the transport's answers onto this thread and starts what is due.
    void PumpNetwork() {
        std::vector<std::function<void()>> answers;
        {
            // The list is taken over under the lock and run without it. Handlers send further
            // requests, and holding the mutex meanwhile would block the transport as it stores
            // answers. Whatever arrives during the loop waits for the next pump.
            std::lock_guard<std::mutex> lock(inbox_->mutex);
            answers.swap(inbox_->items);
        }
        for (auto& a : answers)
            a();
        // One thing at a time: no new post while another is out, while a sign-in runs or before
        // the wait after a failure is over. The answers above are handled regardless, since they
        // are what clears these conditions.
        if (!activated_ || postInFlight_ || signingIn_ || Clock::now() < nextContact_)
            return;
        // An account is made without the player asking for it. The post goes out in a later pump,
        // once the account exists.
        if (!account_) {
            Authenticate([](bool) {});
            return;
        }
        SendNextPost();
    }

    // Sends the oldest post and leaves it in the queue until its answer is handled, so a crash in
    // between means a resend, not a loss.
    void SendNextPost() {
        std::vector<QueuedPost> next = local_->QueuedPosts(1);
        if (next.empty())
            return;
        // A copy for the handler, which needs the id and kind after this call has returned.
        const QueuedPost post = next.front();
        const std::string path = post.kind == "run"
                                     ? "/v1/runs"
                                     : "/v1/achievements/" + Escape(post.target) + "/progress";
        postInFlight_ = true;
        Call("POST", path, post.body, [this, post](const HttpResponse& r) {
            postInFlight_ = false;
            if (!Reached(r))
                return;  // kept for the next contact
            if (r.status == 401) {
                // The account is gone there (a new database): a new one takes the post.
                account_.reset();
                local_->ForgetAccount(options_.service);
                return;
            }
            // A refusal such as 400 is logged and the post dropped like an accepted one; kept, it
            // would stay the oldest and hold up all those behind it. A 503 or a 401 has already
            // returned above with the post still queued.
            if (r.status < 200 || r.status >= 300)
                Log::Warning("Games service " + options_.service + " refused a " + post.kind +
                             " post: " + WhyNot(r));
            local_->DropPost(post.id);
        });
    }

    // Puts up a screen where it was asked, unless that scene is gone meanwhile.
    template <typename Build>
    void Open(const Ref<SceneObject>& asked, Build build) {
        Post([this, asked, build] {
            SceneObject* placeholder = asked.get();
            if (placeholder == nullptr)
                return;
            DestroyNow(placeholder);
            // Closes the previous games screen first, so at most one of them is up.
            CloseScreen();
            screen_ = build();
        });
    }

    void OpenLocalInstead(const Ref<SceneObject>& asked, bool leaderboards) {
        Post([this, asked, leaderboards] {
            SceneObject* placeholder = asked.get();
            if (placeholder == nullptr)
                return;
            DestroyNow(placeholder);
            CloseScreen();
            if (leaderboards)
                local_->ShowLeaderboardsScreen();
            else
                local_->ShowAchievementsScreen();
        });
    }

    void CloseScreen() {
        // The reference may be empty, either because no screen was opened or because it has gone
        // with its scene.
        if (screen_)
            DestroyNow(screen_.get());
    }

    std::unique_ptr<LocalGamesService> local_;
    std::unique_ptr<GamesTransport> transport_;
    OnlineGamesOptions options_;
    std::shared_ptr<Inbox> inbox_;
    bool activated_ = false;
    // Empty until a stored account is read or a new one is made, and again after a 401.
    std::optional<DeviceAccount> account_;
    bool signingIn_ = false;
    std::vector<std::function<void(bool)>> waiters_;
    bool postInFlight_ = false;
    bool reachable_ = false;
    bool offlineSaid_ = false;
    // Failures in a row; any answer that counts as reached sets it back to 0.
    int failures_ = 0;
    // Earliest time for the next contact. The default lies in the clock's past, so the first
    // attempt after activation need not wait.
    Clock::time_point nextContact_{};
    std::map<std::string, double> progressPosted_;
    Ref<SceneObject> screen_;
};

}  // namespace

// Returns the address in one form: scheme, lower-case host and optional port, without a closing
// slash. Anything with a path, user or query fails with a reason that quotes at most 80 characters
// of the input.
Result<std::string> CheckServiceAddress(const std::string& address) {
    auto fail = [&](const std::string& why) {
        return Result<std::string>::Fail("games service address \"" + address.substr(0, 80) +
                                         "\": " + why);
    };
    if (address.size() > 512)
        return fail("longer than 512 characters");
    std::string rest;
    bool secure = false;
    if (address.rfind("https://", 0) == 0) {
        secure = true;
        rest = address.substr(8);
    } else if (address.rfind("http://", 0) == 0) {
        rest = address.substr(7);
    } else {
        return fail("must start with https:// (or http:// for this machine)");
    }
    // Request paths begin with their own slash, so one at the end is taken off. A second one stays
    // and is refused below.
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    if (rest.empty())
        return fail("names no host");
    std::string host = rest;
    std::string port;
    // An IPv6 host contains colons itself, so the port is looked for only after the closing
    // bracket: "[::1]:8080" splits into "[::1]" and "8080".
    if (rest.front() == '[') {
        size_t close = rest.find(']');
        if (close == std::string::npos)
            return fail("an unclosed [ in the host");
        host = rest.substr(0, close + 1);
        std::string after = rest.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return fail("only a port may follow the host");
            port = after.substr(1);
        }
        for (char c : host.substr(1, host.size() - 2)) {
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return fail("not an IPv6 address in [ ]");
        }
    } else {
        size_t colon = rest.find(':');
        if (colon != std::string::npos) {
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
        }
        if (host.empty())
            return fail("names no host");
        for (char c : host) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
                return fail(
                    "the host may hold letters, digits, . and - only (no path, user or "
                    "query)");
        }
    }
    if (rest.find(':') != std::string::npos || !port.empty()) {
        // Length and digits are tested before std::stoi, which would throw on text or on a number
        // too large for int; five digits reach 99999 at most.
        if (port.empty() || port.size() > 5 ||
            port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 ||
            std::stoi(port) > 65535)
            return fail("the port must be a number from 1 to 65535");
    }
    // Must come before the loopback test, which compares with lower-case "localhost". It also
    // gives one result for different spellings of a host.
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!secure && !IsLoopback(host))
        return fail("must use https:// (TLS): plain http:// is only for a service on this machine");
    return std::string(secure ? "https://" : "http://") + host + (port.empty() ? "" : ":" + port);
}

// Makes 32 hexadecimal digits from two 64-bit numbers, 16 digits each, lowest four bits first. The
// lock lets several threads share the one generator.
std::string NewPostId() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard<std::mutex> lock(mutex);
    static const char digits[] = "0123456789abcdef";
    std::string id;
    for (int part = 0; part < 2; ++part) {
        uint64_t v = generator();
        for (int i = 0; i < 16; ++i) {
            id += digits[v & 15];
            v >>= 4;
        }
    }
    return id;
}

// The id must be the one the queue entry uses, so that a repeated send is recognised. The run file
// is binary, which a JSON string cannot hold as it is, hence Base64.
std::string RunReportBody(const RunSubmission& run, const std::string& id) {
    return Json{{"id", id},
                {"level", run.level},
                {"car", run.car},
                {"outcome", run.outcome},
                {"score", run.score},
                {"backFlips", run.backFlips},
                {"frontFlips", run.frontFlips},
                {"run", Base64Encode(run.runFile)}}
        .dump();
}

// Takes ownership of both parts. Neither is used until the client is called, and the first contact
// waits for ActivateDefault.
std::unique_ptr<GamesClient> MakeOnlineGamesClient(std::unique_ptr<LocalGamesService> local,
                                                   std::unique_ptr<GamesTransport> transport,
                                                   OnlineGamesOptions options) {
    return std::make_unique<OnlineGamesClient>(std::move(local), std::move(transport),
                                               std::move(options));
}

}  // namespace gpr

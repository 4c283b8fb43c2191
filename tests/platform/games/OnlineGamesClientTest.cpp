// The online client against a scripted service: addresses need TLS off this machine; without
// the service it plays as the offline service and says so once; what it posts is kept in the
// games file until the service takes it, each post sent once in order with its own id; the
// device token goes only to its service, and a token the service no longer knows is replaced.
#include "platform/games/OnlineGamesClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <thread>

#include "GamesTestFixture.h"
#include "platform/base/Log.h"
#include "platform/games/GamesServices.h"
#include "platform/games/LocalGamesScreens.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace gpr::testing {
namespace {

using Json = nlohmann::json;

// Answers every request with what the test's function says, from a thread of its own (as
// libcurl's would), and records what was asked.
struct ScriptedService {
    std::mutex mutex;
    std::vector<HttpRequest> requests;
    std::function<HttpResponse(const HttpRequest&)> answer;
    std::vector<std::thread::id> answeredOn;

    std::vector<HttpRequest> Requests() {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
};

class ScriptedTransport final : public GamesTransport {
  public:
    explicit ScriptedTransport(std::shared_ptr<ScriptedService> s) : s_(std::move(s)) {}
    void Send(HttpRequest request, Done done) override {
        HttpResponse response;
        {
            std::lock_guard<std::mutex> lock(s_->mutex);
            s_->requests.push_back(request);
            response = s_->answer ? s_->answer(request) : HttpResponse{0, "", "refused"};
        }
        std::thread([done, response] { done(response); }).join();
    }

  private:
    std::shared_ptr<ScriptedService> s_;
};

HttpResponse Reply(int status, const Json& body) {
    return {status, body.dump(), ""};
}

// A service that makes accounts and takes every post.
HttpResponse Accepting(const HttpRequest& r) {
    if (r.url.ends_with("/v1/sign-in"))
        return r.headers.empty() ? Reply(201, {{"token", "tok-1"}, {"player", "Driver-1"}})
                                 : Reply(200, {{"player", "Driver-1"}});
    if (r.url.ends_with("/v1/runs"))
        return Reply(202, {{"state", "pending"}});
    if (r.url.find("/progress") != std::string::npos)
        return Reply(200, {{"unlocked", true}});
    if (r.url.ends_with("/me"))
        return Reply(200, {{"score", 742}, {"rank", 3}, {"player", "Driver-1"}, {"pending", 0}});
    return Reply(404, {{"error", "no such endpoint"}});
}

class OnlineGamesClientTest : public GamesFileTest {
  protected:
    std::unique_ptr<GamesClient> Make(double retrySeconds = 0.0) {
        OnlineGamesOptions o;
        o.service = "http://127.0.0.1:9";
        o.retrySeconds = retrySeconds;
        return MakeOnlineGamesClient(Open(), std::make_unique<ScriptedTransport>(service), o);
    }
    static void Deliver(GamesClient& c, int times = 5) {
        for (int i = 0; i < times; ++i)
            c.DeliverCallbacks();
    }
    static RunSubmission Run(int score) {
        return {1, 0, "finished", score, 1, 0, std::string("GPRRUN\0bytes", 12)};
    }
    std::vector<std::string> Posted(const std::string& path) {
        std::vector<std::string> ids;
        for (const HttpRequest& r : service->Requests()) {
            if (r.url.ends_with(path))
                ids.push_back(Json::parse(r.body).value("id", ""));
        }
        return ids;
    }
    std::shared_ptr<ScriptedService> service = std::make_shared<ScriptedService>();
};

TEST(OnlineGamesAddressTest, TlsIsNeededOffThisMachine) {
    struct Case {
        const char* address;
        const char* accepted;  // the address as the client keeps it, or null for refused
    };
    const Case cases[] = {
        {"https://games.example.com", "https://games.example.com"},
        {"https://Games.Example.com:8443/", "https://games.example.com:8443"},
        {"http://127.0.0.1:8765", "http://127.0.0.1:8765"},
        {"http://localhost:8765", "http://localhost:8765"},
        {"http://[::1]:8765", "http://[::1]:8765"},
        {"https://[2001:db8::1]:443", "https://[2001:db8::1]:443"},
        {"http://games.example.com", nullptr},
        {"http://192.168.1.20:8765", nullptr},
        {"http://127.0.0.1.example.com", nullptr},
        {"ftp://games.example.com", nullptr},
        {"https://user:secret@games.example.com", nullptr},
        {"https://games.example.com/v1", nullptr},
        {"https://games.example.com?x=1", nullptr},
        {"https://games.example.com:0", nullptr},
        {"https://games.example.com:99999", nullptr},
        {"https://", nullptr},
        {"games.example.com", nullptr},
    };
    for (const Case& c : cases) {
        Result<std::string> r = CheckServiceAddress(c.address);
        if (c.accepted != nullptr) {
            ASSERT_TRUE(r) << c.address << ": " << r.error();
            EXPECT_EQ(r.value(), c.accepted);
        } else {
            EXPECT_FALSE(r) << c.address;
        }
    }
    EXPECT_NE(CheckServiceAddress("http://games.example.com").error().find("https://"),
              std::string::npos);
}

TEST_F(OnlineGamesClientTest, WithoutTheServiceItPlaysOfflineSaysSoOnceAndKeepsItsPosts) {
    LogCapture log;
    {
        auto client = Make(0.0);
        client->ActivateDefault();
        std::optional<bool> signedIn;
        client->SignIn([&](bool ok) { signedIn = ok; });
        EXPECT_FALSE(signedIn.has_value());
        Deliver(*client);
        EXPECT_EQ(signedIn, true);  // the offline profile
        EXPECT_TRUE(client->IsSignedIn());
        EXPECT_TRUE(Report(*client, 742, "race"));
        EXPECT_EQ(Load(*client, "race").playerScore, 742);  // the local board answers
        std::optional<bool> kept;
        client->SubmitRun(Run(742), [&](bool ok) { kept = ok; });
        client->SubmitRun(Run(800), nullptr);
        client->ReportProgress("newbie", 100.0, nullptr);
        client->ReportProgress("newbie", 100.0, nullptr);  // every check reports it again
        Deliver(*client, 20);
        EXPECT_EQ(kept, true);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot be reached"), 1);
    // Kept in the file: the next start has them.
    auto file = Open();
    EXPECT_EQ(file->queuedPosts("run"), 2);
    EXPECT_EQ(file->queuedPosts("progress"), 1);
    EXPECT_EQ(file->queuedPosts(), 3);
    EXPECT_FALSE(file->Account("http://127.0.0.1:9").has_value());
}

TEST_F(OnlineGamesClientTest, KeptPostsGoOutInOrderOnceEachWhenTheServiceAnswers) {
    {
        auto client = Make(0.0);
        client->ActivateDefault();
        client->SubmitRun(Run(100), nullptr);
        client->SubmitRun(Run(200), nullptr);
        client->SubmitRun(Run(300), nullptr);
        Deliver(*client, 10);
    }
    std::vector<std::string> kept;
    for (const QueuedPost& p : Open()->QueuedPosts(10))
        kept.push_back(p.id);
    ASSERT_EQ(kept.size(), 3u);

    // Back: the first post fails with the service's 503, then everything is taken.
    int runs = 0;
    service->answer = [&](const HttpRequest& r) {
        if (r.url.ends_with("/v1/runs") && runs++ == 0)
            return Reply(503, {{"error", "the store is unavailable"}});
        return Accepting(r);
    };
    auto client = Make(0.0);
    client->ActivateDefault();
    Deliver(*client, 40);
    const std::vector<std::string> sent = Posted("/v1/runs");
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], kept[0]);  // the retry carries the same id
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.end()), kept);
    std::vector<int> scores;
    for (const HttpRequest& r : service->Requests()) {
        if (r.url.ends_with("/v1/runs"))
            scores.push_back(Json::parse(r.body)["score"]);
    }
    EXPECT_EQ(scores, (std::vector<int>{100, 100, 200, 300}));
    EXPECT_EQ(Open()->queuedPosts(), 0);
    // Every post carried the token the service made, and only to the service's address.
    for (const HttpRequest& r : service->Requests()) {
        EXPECT_EQ(r.url.rfind("http://127.0.0.1:9/v1/", 0), 0u) << r.url;
        if (r.url.ends_with("/v1/runs")) {
            ASSERT_EQ(r.headers.size(), 1u);
            EXPECT_EQ(r.headers[0],
                      (std::pair<std::string, std::string>{"Authorization", "Bearer tok-1"}));
        }
    }
}

TEST_F(OnlineGamesClientTest, APostTheServiceRefusesIsDroppedWithAWarning) {
    LogCapture log;
    service->answer = [](const HttpRequest& r) {
        if (r.url.ends_with("/v1/runs"))
            return Reply(422, {{"error", "the run file records score 742"}, {"field", "score"}});
        return Accepting(r);
    };
    auto client = Make(0.0);
    client->ActivateDefault();
    client->SubmitRun(Run(9999), nullptr);
    client->SubmitRun(Run(742), nullptr);
    Deliver(*client, 20);
    EXPECT_EQ(Posted("/v1/runs").size(), 2u);  // neither is sent again
    EXPECT_EQ(Open()->queuedPosts(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "the run file records score 742"), 2);
}

TEST_F(OnlineGamesClientTest, AStoredAccountIsResumedAndAForgottenOneReplaced) {
    {
        auto file = Open();
        ASSERT_TRUE(file->SaveAccount("http://127.0.0.1:9", {"old-token", "Driver-0"}));
    }
    service->answer = [](const HttpRequest& r) {
        const bool old = !r.headers.empty() && r.headers[0].second == "Bearer old-token";
        if (old)
            return Reply(401, {{"error", "the device token is not known here"}});
        if (r.url.ends_with("/v1/sign-in") && r.headers.empty())
            return Reply(201, {{"token", "new-token"}, {"player", "Driver-2"}});
        return Accepting(r);
    };
    auto client = Make(0.0);
    client->ActivateDefault();
    EXPECT_TRUE(client->IsSignedIn());  // a device with an account is signed in at once
    std::optional<bool> ok;
    client->SignIn([&](bool success) { ok = success; });
    Deliver(*client, 10);
    EXPECT_EQ(ok, true);
    ASSERT_TRUE(Open()->Account("http://127.0.0.1:9").has_value());
    EXPECT_EQ(Open()->Account("http://127.0.0.1:9")->token, "new-token");
    EXPECT_EQ(Load(*client, "race").playerScore, 742);  // now from the service's /me
    // Kept for its owner's eyes only.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all),
              fs::perms::none);
}

TEST_F(OnlineGamesClientTest, AnswersArriveOnTheDeliveringThreadNeverInsideTheCall) {
    service->answer = Accepting;
    auto client = Make(0.0);
    client->ActivateDefault();
    Deliver(*client, 5);
    std::optional<std::thread::id> on;
    std::optional<PlayerScoreResult> score;
    client->LoadPlayerScore("race", [&](const PlayerScoreResult& r) {
        score = r;
        on = std::this_thread::get_id();
    });
    EXPECT_FALSE(score.has_value());
    Deliver(*client, 5);
    ASSERT_TRUE(score.has_value());
    EXPECT_EQ(on, std::this_thread::get_id());
    EXPECT_EQ(score->playerScore, 742);
    EXPECT_EQ(score->playerRank, 3);
}

// The screens on an engine with the UI, the client as the process's.
class OnlineGamesScreensTest : public OnlineGamesClientTest {
  protected:
    void SetUp() override {
        OnlineGamesClientTest::SetUp();
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        GamesServices::AttachTo(*engine);
    }
    void TearDown() override {
        GamesServices::SetClient(nullptr);
        engine.reset();
        OnlineGamesClientTest::TearDown();
    }
    GamesClient& Client() {
        auto c = Make(0.0);
        GamesClient& client = *c;
        GamesServices::SetClient(std::move(c));
        client.ActivateDefault();
        client.SignIn(nullptr);
        Frames(5);
        return client;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0f / 60.0f);
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        if (SceneObject* s = SceneObject::Find(kGamesScreenName)) {
            for (Text* t : s->GetComponentsInChildren<Text>())
                out.push_back(t->text);
        }
        return out;
    }
    bool Shows(const std::string& text) {
        auto all = Texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(OnlineGamesScreensTest, TheLeaderboardsShowTheTopThePlayersPlaceAndItsMark) {
    service->answer = [](const HttpRequest& r) {
        const bool race = r.url.find("/leaderboards/race/") != std::string::npos;
        if (r.url.find("/top") != std::string::npos)
            return Reply(200, {{"entries",
                                {{{"rank", 1}, {"score", 900}, {"player", "Ace"}},
                                 {{"rank", 2}, {"score", 850}, {"player", "Bo"}}}}});
        if (r.url.ends_with("/me")) {
            Json me{{"player", "Driver-1"}, {"pending", race ? 1 : 0}};
            me["score"] = race ? Json(200) : Json(nullptr);
            me["rank"] = race ? 21 : 0;
            me["refused"] =
                race ? Json(nullptr) : Json{{"id", "x"}, {"reason", "the replay ended crashed"}};
            return Reply(200, me);
        }
        if (r.url.find("/around") != std::string::npos)
            return Reply(200, {{"entries",
                                {{{"rank", 20}, {"score", 210}, {"player", "Cy"}},
                                 {{"rank", 21}, {"score", 200}, {"player", "Driver-1"}}}}});
        return Accepting(r);
    };
    GamesClient& client = Client();
    client.SubmitRun(Run(300), nullptr);  // kept on the device: one more run to check
    service->answer = [old = service->answer](const HttpRequest& r) {
        return r.url.ends_with("/v1/runs") ? HttpResponse{0, "", "down"} : old(r);
    };
    Frames(2);
    client.ShowLeaderboardsScreen();
    Frames(5);
    EXPECT_TRUE(Shows("Race total")) << ::testing::PrintToString(Texts());
    EXPECT_TRUE(Shows("1.  Ace"));
    EXPECT_TRUE(Shows("900"));
    EXPECT_TRUE(Shows("You: #21  200  (2 runs being checked)"));
    EXPECT_TRUE(Shows("20.  Cy"));
    EXPECT_TRUE(Shows("You: no verified score  (refused: the replay ended crashed)"));
}

TEST_F(OnlineGamesScreensTest, TheAchievementsShowWhatTheServiceUnlockedAndWhatWaits) {
    service->answer = [](const HttpRequest& r) {
        if (r.url.ends_with("/v1/achievements"))
            return Reply(200, {{"achievements",
                                {{{"id", "newbie"}, {"progress", 100}, {"unlocked", true}},
                                 {{"id", "rookie"}, {"progress", 100}, {"unlocked", false}},
                                 {{"id", "expert"}, {"progress", 0}, {"unlocked", false}}}}});
        return Accepting(r);
    };
    GamesClient& client = Client();
    client.ShowAchievementsScreen();
    Frames(5);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Achievements", "Close", "Newbie", "Unlocked",
                                                 "Race total above 600", "Rookie", "Checking runs",
                                                 "Race total above 1500", "Expert", "Locked",
                                                 "Race total above 8000"}));
}

TEST_F(OnlineGamesScreensTest, WithoutTheServiceTheOfflineScreensOpen) {
    service->answer = Accepting;
    GamesClient& client = Client();
    client.ReportScore(5350, "race", nullptr);
    Frames(2);
    service->answer = [](const HttpRequest&) { return HttpResponse{0, "", "down"}; };
    client.ShowLeaderboardsScreen();
    Frames(5);
    EXPECT_TRUE(Shows("Best  5350")) << ::testing::PrintToString(Texts());
}

}  // namespace
}  // namespace gpr::testing

// The game's own client against the real server and worker: a headless autopilot level posts
// its run through --games-service and the board shows it once verified; posts made while the
// server is down are kept and delivered once when it is back.
#include <chrono>
#include <thread>

#include "ServiceFixture.h"
#include "TestRuns.h"
#include "platform/games/GamesTransport.h"
#include "platform/games/LocalGamesService.h"
#include "platform/games/OnlineGamesClient.h"

namespace gpr::server::test {
namespace {

// Runs two flows end to end through the fixture's server, worker and database: a game process
// given the service's address, and an in-process client whose queue outlives a server restart.
// Both need a worker, since a posted run stays pending until one decides it, and both call
// AwaitVerdicts before they check scores. The second test also pumps DeliverCallbacks in bounded
// loops while it waits for sign-in, for the queue to empty and for the player's score.
class ClientTest : public ServiceTest {
  protected:
    // Waits until the database has n runs, none pending.
    bool AwaitVerdicts(int n) {
        auto db = Db();
        // 600 tries 50 ms apart give about 30 seconds plus query time. Without a connection the
        // loop is skipped and the wait fails at once.
        for (int i = 0; db && i < 600; ++i) {
            auto r =
                db->Exec("SELECT count(*), count(*) FILTER (WHERE state = 'pending') FROM runs");
            // The count must equal n exactly, so a run delivered twice under two rows fails the
            // wait. A refused run is decided too, so callers still have to check the scores. A
            // failed query just leads to another try.
            if (r && r.value->Int(0, 0) == n && r.value->Int(0, 1) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

TEST_F(ClientTest, AHeadlessAutopilotLevelPostsItsRunThroughTheGamesServiceOption) {
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartWorker());
    ChildProcess game;
    const std::string home = tmp.File("home");
    ASSERT_TRUE(
        game.Start({"env", "HOME=" + home, "XDG_DATA_HOME=" + home, GPR_GAME_BINARY, "--headless",
                    "--autopilot", "--scene", "Level1", "--seed", "3", "--report", "--prefs",
                    tmp.File("player/prefs.sqlite"), "--games-service", server->url},
                   tmp.File("game.log")));
    auto report = game.ReadLine(120);
    ASSERT_EQ(game.Wait(120), 0) << game.Stderr();
    ASSERT_TRUE(report.has_value());
    Json line = Json::parse(*report);
    ASSERT_EQ(line["outcome"], "finished") << *report;
    ASSERT_TRUE(AwaitVerdicts(1));
    Answer top = Call("GET", "/v1/leaderboards/GPR-LB-7Q3K9D2A/top?limit=1");
    ASSERT_EQ(top.body["entries"].size(), 1u) << top.text;
    EXPECT_EQ(top.body["entries"][0]["score"], line["score"]);
    EXPECT_EQ(top.body["entries"][0]["rank"], 1);
    // Nothing is left waiting on the device.
    auto file = OpenLocalGamesService(tmp.File("player/games.sqlite"), {});
    EXPECT_EQ(file->queuedPosts(), 0);
    EXPECT_TRUE(file->Account(server->url).has_value());
}

TEST_F(ClientTest, PostsMadeWhileTheServerIsDownAreDeliveredOnceWhenItIsBack) {
    ASSERT_TRUE(StartServer());
    const std::string url = server->url;
    const std::string port = url.substr(url.rfind(':') + 1);
    server.reset();  // killed: nothing answers at the address now

    LocalGamesCatalogue catalogue;
    catalogue.boards = {{"GPR-LB-7Q3K9D2A", "Race total"}, {"GPR-LB-4M8T1X6C", "Stunt total"}};
    OnlineGamesOptions options;
    options.service = url;
    // Short delays between tries, so that the queue can empty within the roughly ten seconds the
    // loop below allows.
    options.retrySeconds = 0.1;
    options.maxRetrySeconds = 0.2;
    auto client = MakeOnlineGamesClient(OpenLocalGamesService(tmp.File("games.sqlite"), catalogue),
                                        MakeCurlTransport(), options);
    client->ActivateDefault();
    // Empty means no answer yet, which the loop must tell apart from an answer of false.
    std::optional<bool> signedIn;
    client->SignIn([&](bool ok) { signedIn = ok; });
    for (int i = 0; i < 200 && !signedIn; ++i) {
        client->DeliverCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(signedIn, true);  // offline, as the local service
    const RecordedRun& a = Level1Run(7);
    const RecordedRun& b = Level1Run(8);
    for (const RecordedRun* r : {&a, &b}) {
        client->SubmitRun(Submission(*r), nullptr);
    }
    // About 200 ms with no server, longer than the first retry delay, so the posts meet a dead
    // address before it comes back.
    for (int i = 0; i < 20; ++i) {
        client->DeliverCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    ASSERT_TRUE(StartServer({"--port", port}));
    ASSERT_TRUE(StartWorker());
    // A second handle on the client's own file, used only to read how many posts are still queued
    // there.
    auto file = OpenLocalGamesService(tmp.File("games.sqlite"), catalogue);
    for (int i = 0; i < 1000 && file->queuedPosts() > 0; ++i) {
        client->DeliverCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(file->queuedPosts(), 0);
    // An empty queue shows only that the posts were handed over; the totals below exist once the
    // worker has decided both runs.
    ASSERT_TRUE(AwaitVerdicts(2));
    auto db = Db();
    ASSERT_TRUE(db);
    auto totals = db->Exec("SELECT board, total FROM board_totals ORDER BY board");
    // Ordered by name, row 0 is the race board and row 1 the stunt board; column 1 holds the
    // total.
    ASSERT_EQ(totals.value->rows(), 2);
    EXPECT_EQ(totals.value->Int(0, 1), std::max(a.score, b.score));  // race: the level's best
    // The stunt total is a sum, so a run counted twice would show here, while the best score above
    // would stay the same.
    EXPECT_EQ(totals.value->Int(1, 1), a.backFlips + a.frontFlips + b.backFlips + b.frontFlips);

    std::optional<PlayerScoreResult> own;
    client->LoadPlayerScore("GPR-LB-7Q3K9D2A", [&](const PlayerScoreResult& r) { own = r; });
    for (int i = 0; i < 500 && !own; ++i) {
        client->DeliverCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->playerScore, std::max(a.score, b.score));
    EXPECT_EQ(own->playerRank, 1);
}

}  // namespace
}  // namespace gpr::server::test

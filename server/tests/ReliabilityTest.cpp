// kill -9 of the server, of a worker and of PostgreSQL while clients post runs, each restarted:
// every post the service acknowledged is there afterwards, none counts twice, and no
// verification job is left behind. GPR_RELIABILITY_POSTS sets the number of posts (40).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

#include "ServiceFixture.h"
#include "TestRuns.h"
#include "app/replay/RunActions.h"

namespace gpr::server::test {
namespace {

using ReliabilityTest = ServiceTest;

// A short run: the autopilot drives for `frames` frames, then the player gives up; its end
// panel follows a second later. Cheap to record and to replay, and each seed its own run.
RecordedRun GiveUpRun(uint32_t seed, long frames) {
    auto rec = gpr::test::RecordLevel(1, seed, "", {}, [frames](Engine&, long frame) {
        if (frame == frames)
            TakeRunAction(RunAction::EndGame);
    });
    EXPECT_TRUE(rec.run) << "seed " << seed;
    return rec.run.value_or(RecordedRun{});
}

TEST_F(ReliabilityTest, KilledServerWorkerAndDatabaseLoseNoAcknowledgedPostAndCountNoneTwice) {
    int posts = 40;
    if (const char* n = std::getenv("GPR_RELIABILITY_POSTS"))
        posts = std::max(6, std::atoi(n));
    std::vector<RecordedRun> runs;
    for (int i = 0; i < posts; ++i)
        runs.push_back(GiveUpRun(static_cast<uint32_t>(100 + i), 20 + (i * 7) % 90));

    ASSERT_TRUE(StartServer());
    const std::string port = server->url.substr(server->url.rfind(':') + 1);
    const std::vector<std::string> workerArgs = {"--lease-seconds", "2", "--attempts", "20"};
    ASSERT_TRUE(StartWorker(workerArgs));
    ServiceProcess second;
    ASSERT_TRUE(second.StartWorker(Conninfo(), tmp.File("worker2.log"), workerArgs));
    std::vector<std::string> tokens = {SignUp(), SignUp(), SignUp()};
    const std::string url = server->url;

    // The clients: each post is sent until the service acknowledges it, again with the same
    // id and body after any failure, as the game's queue does.
    std::atomic<int> acknowledged{0};
    std::atomic<int> retries{0};
    std::atomic<bool> stop{false};
    std::set<std::string> acknowledgedIds;
    std::mutex idsMutex;
    std::thread clients([&] {
        for (int i = 0; i < posts && !stop; ++i) {
            const std::string id = "reliable-" + std::to_string(i);
            const std::string body = ReportBody(runs[static_cast<size_t>(i)], id);
            for (;;) {
                if (stop)
                    return;
                httplib::Client c(url);
                c.set_connection_timeout(1, 0);
                c.set_read_timeout(5, 0);
                auto r = c.Post("/v1/runs",
                                {{"Authorization", "Bearer " + tokens[static_cast<size_t>(i) % 3]}},
                                body, "application/json");
                if (r && (r->status == 200 || r->status == 202)) {
                    std::lock_guard<std::mutex> lock(idsMutex);
                    acknowledgedIds.insert(id);
                    ++acknowledged;
                    break;
                }
                ++retries;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    });
    auto waitFor = [&](int n) {
        for (int i = 0; i < 2000 && acknowledged < n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    waitFor(posts / 4);
    server->process.Kill(SIGKILL);
    ASSERT_TRUE(StartServer({"--port", port}));
    waitFor(posts / 2);
    worker->process.Kill(SIGKILL);
    ASSERT_TRUE(StartWorker(workerArgs));
    waitFor(posts * 3 / 4);
    cluster().Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(cluster().StartServer());
    waitFor(posts);
    clients.join();
    ASSERT_EQ(acknowledged, posts);

    // Every job decided (a killed worker's job comes back when its lease runs out).
    auto db = Db();
    ASSERT_TRUE(db);
    int64_t left = -1;
    for (int i = 0; i < 1200; ++i) {
        auto r = db->Exec("SELECT count(*) FROM verify_jobs");
        left = r ? r.value->Int(0, 0) : -1;
        if (left == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    auto found = db->Exec("SELECT client_id, state, coalesce(reason, '') FROM runs");
    ASSERT_TRUE(found);
    std::set<std::string> foundIds;
    int verified = 0;
    for (int i = 0; i < found.value->rows(); ++i) {
        foundIds.insert(found.value->Text(i, 0));
        verified += found.value->Text(i, 1) == "verified" ? 1 : 0;
        EXPECT_EQ(found.value->Text(i, 1), "verified") << found.value->Text(i, 2);
    }
    std::printf(
        "posts acknowledged %d (after %d retries), posts found %zu, verified %d, jobs "
        "left %lld\n",
        acknowledged.load(), retries.load(), foundIds.size(), verified,
        static_cast<long long>(left));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(foundIds, acknowledgedIds);
    EXPECT_EQ(found.value->rows(), posts);

    // Each account's totals are what its verified runs make, once each.
    auto check = db->Exec(
        "SELECT a.id, "
        "  coalesce((SELECT total FROM board_totals WHERE board = 'race' AND account_id = a.id), "
        "-1), "
        "  (SELECT coalesce(max(score), -1) FROM runs WHERE account_id = a.id AND state = "
        "'verified'), "
        "  coalesce((SELECT total FROM board_totals WHERE board = 'stunt' AND account_id = a.id), "
        "-1), "
        "  (SELECT coalesce(sum(back_flips + front_flips), -1) FROM runs WHERE account_id = a.id "
        "AND state = 'verified') "
        "FROM accounts a");
    ASSERT_TRUE(check) << check.error.message;
    ASSERT_EQ(check.value->rows(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(check.value->Int(i, 1), check.value->Int(i, 2)) << "race, account " << i;
        EXPECT_EQ(check.value->Int(i, 3), check.value->Int(i, 4)) << "stunt, account " << i;
    }
    stop = true;
}

}  // namespace
}  // namespace gpr::server::test

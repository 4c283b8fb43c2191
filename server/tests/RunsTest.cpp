// Posted runs through the server and a worker: a real run is verified and counts on both
// boards once, however often it is posted; forgeries are refused with their reason; another
// account's run is neither readable nor postable.
#include <chrono>
#include <thread>

#include "ServiceFixture.h"
#include "TestRuns.h"

namespace gpr::server::test {
namespace {

class RunsTest : public ServiceTest {
  protected:
    // The run's state once it is no longer pending (or "pending" after the wait).
    std::string AwaitDecision(const std::string& id, const std::string& token, Answer* last) {
        for (int i = 0; i < 600; ++i) {
            Answer a = Call("GET", "/v1/runs/" + id, "", token);
            if (last != nullptr)
                *last = a;
            if (a.status != 200 || a.body.value("state", "") != "pending")
                return a.body.value("state", "");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "pending";
    }
    static std::string Board(const char* which) {
        return std::string("/v1/leaderboards/") +
               (std::string(which) == "race" ? "GPR-LB-7Q3K9D2A" : "GPR-LB-4M8T1X6C");
    }
};

TEST_F(RunsTest, ARealRunIsVerifiedAndCountsOnceOnBothBoards) {
    const RecordedRun& run = Level1Run(7);
    ASSERT_EQ(run.outcome, RunOutcome::Finished);
    ASSERT_TRUE(StartServer());
    const std::string token = SignUp();

    Answer posted = Call("POST", "/v1/runs", ReportBody(run, "first-run-1"), token);
    ASSERT_EQ(posted.status, 202) << posted.text;
    EXPECT_EQ(posted.body["state"], "pending");
    // Pending: no board has it yet.
    Answer me = Call("GET", Board("race") + "/me", "", token);
    EXPECT_EQ(me.body["pending"], 1) << me.text;
    EXPECT_TRUE(me.body["score"].is_null());
    EXPECT_EQ(Call("GET", Board("race") + "/top").body["entries"], Json::array());

    ASSERT_TRUE(StartWorker());
    Answer decided;
    ASSERT_EQ(AwaitDecision("first-run-1", token, &decided), "verified") << decided.text;
    // The same run again, under its id or another: nothing more counts.
    Answer again = Call("POST", "/v1/runs", ReportBody(run, "first-run-1"), token);
    EXPECT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["state"], "verified");
    EXPECT_EQ(Call("POST", "/v1/runs", ReportBody(run, "first-run-2"), token).status, 200);

    // The top is read again once per rank refresh (0.1 s here).
    Answer top;
    for (int i = 0; i < 100; ++i) {
        top = Call("GET", Board("race") + "/top?limit=5");
        if (top.status != 200 || !top.body["entries"].empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(top.status, 200);
    const std::string player = me.body["player"];
    EXPECT_EQ(top.body,
              (Json{{"entries", {{{"rank", 1}, {"score", run.score}, {"player", player}}}}}));
    me = Call("GET", Board("race") + "/me", "", token);
    EXPECT_EQ(me.body["score"], run.score);
    EXPECT_EQ(me.body["rank"], 1);
    EXPECT_EQ(me.body["pending"], 0);
    Answer stunt = Call("GET", Board("stunt") + "/me", "", token);
    EXPECT_EQ(stunt.body["score"], run.backFlips + run.frontFlips);

    EXPECT_EQ(Count("runs"), 1);
    EXPECT_EQ(Count("verify_jobs"), 0);
}

TEST_F(RunsTest, ForgedRunsAreRefusedWithTheirReason) {
    const RecordedRun& run = Level1Run(7);
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartWorker());
    const std::string token = SignUp();

    // A file edited to claim more: taken in, replayed, refused.
    Answer forged =
        Call("POST", "/v1/runs", ReportBody(ClaimingMore(run, 1000), "forged-0001"), token);
    ASSERT_EQ(forged.status, 202) << forged.text;
    Answer decided;
    ASSERT_EQ(AwaitDecision("forged-0001", token, &decided), "refused");
    const std::string reason = decided.body["reason"];
    EXPECT_NE(reason.find("the replay ended finished with score " + std::to_string(run.score)),
              std::string::npos)
        << reason;
    EXPECT_NE(reason.find("claims finished with score " + std::to_string(run.score + 1000)),
              std::string::npos)
        << reason;
    Answer me = Call("GET", Board("race") + "/me", "", token);
    EXPECT_TRUE(me.body["score"].is_null()) << me.text;
    EXPECT_EQ(me.body["refused"]["id"], "forged-0001");

    // Refused at once: the report and its file disagree, or the files are not held here.
    struct Case {
        std::string body;
        std::string field;
    };
    Json otherLevel = Json::parse(ReportBody(run, "other-level"));
    otherLevel["level"] = 2;
    Json moreScore = Json::parse(ReportBody(run, "more-score"));
    moreScore["score"] = run.score + 1;
    RecordedRun otherAssets = run;
    otherAssets.assets.terrain ^= 1;
    RecordedRun running = run;
    running.outcome = RunOutcome::Running;
    Json runningBody = Json::parse(ReportBody(running, "still-running"));
    runningBody["outcome"] = "crashed";
    RecordedRun endless = run;
    endless.frames.resize(kMaxRunFrames, RunFrame{1.0f / 50.0f, 0, 0});
    const Case cases[] = {{otherLevel.dump(), "level"},
                          {moreScore.dump(), "score"},
                          {ReportBody(otherAssets, "other-assets"), "run"},
                          {runningBody.dump(), "outcome"},
                          {ReportBody(endless, "too-long-1"), "run"}};
    for (const Case& c : cases) {
        Answer a = Call("POST", "/v1/runs", c.body, token);
        EXPECT_EQ(a.status, 422) << a.text;
        EXPECT_EQ(a.body["field"], c.field) << a.text;
    }
    EXPECT_EQ(Count("runs"), 1);
    EXPECT_EQ(Count("board_totals"), 0);
}

TEST_F(RunsTest, AnotherAccountsRunIsNeitherReadableNorPostable) {
    const RecordedRun& run = Level1Run(7);
    ASSERT_TRUE(StartServer());
    const std::string alice = SignUp();
    const std::string bob = SignUp();
    ASSERT_EQ(Call("POST", "/v1/runs", ReportBody(run, "alice-run-1"), alice).status, 202);

    Answer read = Call("GET", "/v1/runs/alice-run-1", "", bob);
    EXPECT_EQ(read.status, 404) << read.text;
    Answer copied = Call("POST", "/v1/runs", ReportBody(run, "bob-copy-1"), bob);
    EXPECT_EQ(copied.status, 409) << copied.text;
    EXPECT_EQ(copied.body["field"], "run");
    // Alice's id on another run of hers is refused, not mixed up.
    Answer reused = Call("POST", "/v1/runs", ReportBody(Level1Run(8), "alice-run-1"), alice);
    EXPECT_EQ(reused.status, 409) << reused.text;
    EXPECT_EQ(reused.body["field"], "id");
    EXPECT_EQ(Call("GET", "/v1/runs/alice-run-1", "", alice).status, 200);
}

TEST_F(RunsTest, AReplayOverItsCpuLimitIsRefused) {
    RecordedRun longRun = Level1Run(7);
    // An hour of frames after the finish: legal, but more work than the worker may spend.
    longRun.frames.resize(kMaxRunFrames - 1, RunFrame{1.0f / 60.0f, 0, 0});
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(StartWorker({"--cpu-seconds", "0.5"}));
    const std::string token = SignUp();
    ASSERT_EQ(Call("POST", "/v1/runs", ReportBody(longRun, "long-run-1"), token).status, 202);
    Answer decided;
    ASSERT_EQ(AwaitDecision("long-run-1", token, &decided), "refused");
    EXPECT_NE(decided.text.find("CPU time"), std::string::npos) << decided.text;
}

TEST_F(RunsTest, AchievementsWaitForTheVerifiedRaceTotal) {
    const RecordedRun& run = Level1Run(7);  // 742: above newbie's 600, below rookie's 1500
    ASSERT_TRUE(StartServer());
    const std::string token = SignUp();
    const std::string newbie = "/v1/achievements/GPR-AC-2H5N7R1E/progress";
    const std::string rookie = "/v1/achievements/GPR-AC-9B3W6Y4F/progress";
    Answer early = Call("POST", newbie, "{\"id\": \"ach-newbie-1\", \"progress\": 100}", token);
    EXPECT_EQ(early.status, 200) << early.text;
    EXPECT_EQ(early.body["unlocked"], false);
    ASSERT_EQ(Call("POST", "/v1/runs", ReportBody(run, "ach-run-1"), token).status, 202);
    ASSERT_TRUE(StartWorker());
    ASSERT_EQ(AwaitDecision("ach-run-1", token, nullptr), "verified");
    // The worker unlocked the one that waited; a report past the total stays locked.
    EXPECT_EQ(Call("POST", rookie, "{\"id\": \"ach-rookie-1\", \"progress\": 100}", token)
                  .body["unlocked"],
              false);
    Answer list = Call("GET", "/v1/achievements", "", token);
    ASSERT_EQ(list.status, 200);
    std::map<std::string, bool> unlocked;
    for (const Json& a : list.body["achievements"])
        unlocked[a["id"]] = a["unlocked"];
    EXPECT_EQ(unlocked.size(), 5u);
    EXPECT_TRUE(unlocked["GPR-AC-2H5N7R1E"]);
    EXPECT_FALSE(unlocked["GPR-AC-9B3W6Y4F"]);
    // Another account sees its own, all locked.
    Answer other = Call("GET", "/v1/achievements", "", SignUp());
    for (const Json& a : other.body["achievements"])
        EXPECT_EQ(a["unlocked"], false);
}

}  // namespace
}  // namespace gpr::server::test

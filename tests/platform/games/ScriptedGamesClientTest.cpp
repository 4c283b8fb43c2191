/*
 * Exercises a games client whose answers are decided by the test instead of a real service.
 * Requests are recorded, and some are held until the test answers them by hand. An answer given by
 * hand is only queued, and the callback runs at the next DeliverCallbacks. These tests pin down
 * that two-step order, along with the text format of the recorded requests and answers that other
 * tests can compare against.
 */
#include "platform/games/ScriptedGamesClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gpr {
namespace {

using Strings = std::vector<std::string>;

TEST(ScriptedGamesClientTest, SignInAnswersAsScriptedAtTheNextDelivery) {
    ScriptedGamesClient c;
    std::vector<bool> got;
    c.signInSucceeds = false;
    c.SignIn([&](bool ok) { got.push_back(ok); });
    EXPECT_TRUE(got.empty());
    c.DeliverCallbacks();
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_FALSE(c.IsSignedIn());

    c.answerSignInAtOnce = false;
    c.SignIn([&](bool ok) { got.push_back(ok); });
    c.DeliverCallbacks();
    EXPECT_EQ(got.size(), 1u);  // held
    EXPECT_EQ(c.heldSignIns(), 1);
    EXPECT_TRUE(c.AnswerSignIn(true));
    // The one held sign-in is already answered, so there is nothing left to answer and the call
    // reports false.
    EXPECT_FALSE(c.AnswerSignIn(true));
    EXPECT_FALSE(c.IsSignedIn());  // not before the answer is delivered
    c.DeliverCallbacks();
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
    EXPECT_TRUE(c.IsSignedIn());
    EXPECT_EQ(c.answers, (Strings{"sign-in false", "sign-in true"}));
}

TEST(ScriptedGamesClientTest, ScoreRequestsAreHeldAndAnsweredInAnyOrderWithAnyValueOrNone) {
    ScriptedGamesClient c;
    std::vector<std::string> got;
    // Makes a callback that notes its board and value in got, so the order of delivery can be read
    // back from one list.
    auto record = [&](const char* board) {
        return [&got, board](const PlayerScoreResult& r) {
            got.push_back(std::string(board) + " " +
                          (r.playerScore ? std::to_string(*r.playerScore) : "none"));
        };
    };
    c.LoadPlayerScore("race", record("race"));
    c.LoadPlayerScore("stunt", record("stunt"));
    c.LoadPlayerScore("race", record("race"));
    EXPECT_EQ(c.heldScoreRequests("race"), 2);
    // No request for this board is held, so the answer is refused and nothing is queued.
    EXPECT_FALSE(c.AnswerScore("other", 1));
    EXPECT_TRUE(c.AnswerScore("stunt", std::nullopt));
    // 2^33 + 1 is 8589934593, beyond 32 bits, and must arrive whole.
    EXPECT_TRUE(c.AnswerScore("race", (int64_t{1} << 33) + 1));
    c.DeliverCallbacks();
    EXPECT_TRUE(c.AnswerScore("race", -4));
    // Two "race" requests were held and both are answered by now.
    EXPECT_FALSE(c.AnswerScore("race", 0));
    c.DeliverCallbacks();
    EXPECT_EQ(got, (Strings{"stunt none", "race 8589934593", "race -4"}));
    EXPECT_EQ(c.requests, (Strings{"load race", "load stunt", "load race"}));
}

TEST(ScriptedGamesClientTest, ReportsAreRecordedInOrderAndAnsweredWithTheSignInState) {
    ScriptedGamesClient c;
    std::vector<bool> got;
    // Reported before signing in, so its answer is false, although the score is still recorded.
    c.ReportScore(7, "race", [&](bool ok) { got.push_back(ok); });
    c.SetSignedIn(true);
    c.ReportProgress("newbie", 100.0, [&](bool ok) { got.push_back(ok); });
    // Without a callback this adds nothing to got, which holds two answers for three reports.
    c.ReportScore(int64_t{1} << 40, "stunt", nullptr);
    c.DeliverCallbacks();
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
    EXPECT_EQ(c.requests,
              (Strings{"score race 7", "progress newbie 100", "score stunt 1099511627776"}));
    ASSERT_EQ(c.scores.size(), 2u);
    EXPECT_EQ(c.scores[1].score, int64_t{1} << 40);
    EXPECT_EQ(c.progress[0].achievement, "newbie");
}

}  // namespace
}  // namespace gpr

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"

namespace gpr::testing {
namespace {

using Strings = std::vector<std::string>;
using Score = ScriptedGamesClient::ScoreReport;

class InGameServiceTest : public ServicesTest {
  protected:
    // The end of a run as the in-level display calls it: race total, then stunt total.
    static void EndOfRun(InGameService& igs, int race, int stunt) {
        igs.saveRaceScore(race);
        igs.saveStuntScore(stunt);
    }
};

TEST_F(InGameServiceTest, ALevelActivatesTheClientWhenSignedOutButNeverSignsIn) {
    StartLevel();
    Frames(5);
    EXPECT_EQ(client->requests, (Strings{"activate"}));
}

TEST_F(InGameServiceTest, ALevelEnteredSignedInLeavesTheClientAsItIs) {
    client->SetSignedIn(true);
    StartLevel();
    Frames(2);
    EXPECT_TRUE(client->requests.empty());
}

TEST_F(InGameServiceTest, SignedInTheEndOfARunPostsTheRaceTotalThenTheStuntTotal) {
    client->SetSignedIn(true);
    InGameService* igs = StartLevel();
    ASSERT_NE(igs, nullptr);
    EndOfRun(*igs, 5350, 13);
    EXPECT_EQ(client->scores, (std::vector<Score>{{"race", 5350}, {"stunt", 13}}));
    EndOfRun(*igs, 5350, 14);  // every run posts, even an unchanged race total
    EXPECT_EQ(client->scores.size(), 4u);
    Frames();
    EXPECT_EQ(client->pendingCallbacks(), 0);
}

TEST_F(InGameServiceTest, SignedOutNothingIsSentNowOrLater) {
    InGameService* igs = StartLevel();
    EndOfRun(*igs, 5350, 13);
    Frames(2);
    EXPECT_TRUE(client->scores.empty());
    // Signing in afterwards (the menu's next start) brings nothing of that run along.
    engine.LoadScene("Menu");
    Frames(4);
    ASSERT_TRUE(client->IsSignedIn());
    EXPECT_TRUE(client->scores.empty());
    EXPECT_EQ(client->requests,
              (Strings{"activate", "activate", "sign-in", "load race", "load stunt"}));
}

TEST_F(InGameServiceTest, AMissingBoardIdentifierSkipsOnlyThatBoard) {
    GamesIdentifiers ids = TestIdentifiers();
    ids.leaderboard_race_master.clear();
    GamesIdentifiers::SetCurrent(ids);
    client->SetSignedIn(true);
    InGameService* igs = StartLevel();
    EndOfRun(*igs, 5350, 13);
    EXPECT_EQ(client->scores, (std::vector<Score>{{"stunt", 13}}));
}

// The signed-in state belongs to the process: a sign-in in the menu carries into the level.
TEST_F(InGameServiceTest, TheMenusSignInCarriesIntoTheLevel) {
    SignedInMenu();
    engine.LoadScene("Level");
    Frames();
    InGameService* igs = FindSingle<InGameService>();
    ASSERT_NE(igs, nullptr);
    EndOfRun(*igs, 700, 2);
    EXPECT_EQ(client->scores, (std::vector<Score>{{"race", 700}, {"stunt", 2}}));
}

}  // namespace
}  // namespace gpr::testing

/*
 * Plays PlayGameService against a scripted client and compares the recorded requests, the stored
 * totals and the component's fields. A menu start activates the client and signs in; a successful
 * answer requests the race and stunt scores and reports the achievements passed by the stored
 * RaceScore. Score requests stay held until a test calls AnswerScore, and the answer takes effect
 * only in a later frame, so Frames must follow before anything is checked. Preferences, client and
 * identifiers are process-wide, so a test that swaps the client must also repoint the fixture's
 * client pointer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ServicesFixture.h"

namespace gpr::testing {
namespace {

using Strings = std::vector<std::string>;
using Progress = ScriptedGamesClient::ProgressReport;

class PlayGameServiceTest : public ServicesTest {};

// Achievements reported, in order.
Strings Unlocked(const ScriptedGamesClient& c) {
    Strings out;
    for (const auto& p : c.progress) {
        // Achievements are reported as complete or not at all, so a partial value fails here for
        // whichever test asked.
        EXPECT_EQ(p.progress, 100.0) << p.achievement;
        out.push_back(p.achievement);
    }
    return out;
}

TEST_F(PlayGameServiceTest, MenuStartActivatesSignsInThenFetchesBothScoresAndTestsThresholds) {
    // 1600 is above 600 and 1500 but not above 3200, hence newbie and rookie only.
    Prefs::SetInt("RaceScore", 1600);
    PlayGameService* menu = StartMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(client->requests, (Strings{"activate", "sign-in"}));
    EXPECT_FALSE(client->IsSignedIn());  // the answer comes at a later frame

    Frames();
    EXPECT_EQ(client->answers, (Strings{"sign-in true"}));
    EXPECT_EQ(client->requests, (Strings{"activate", "sign-in", "load race", "load stunt",
                                         "progress newbie 100", "progress rookie 100"}));
    // Both requests are still waiting for a scripted answer, so no merge has taken place in this
    // test.
    EXPECT_EQ(client->heldScoreRequests("race"), 1);
    EXPECT_EQ(client->heldScoreRequests("stunt"), 1);
}

// Strict thresholds, tested in order on every check.
TEST_F(PlayGameServiceTest, ThresholdsAreStrictAndEveryPassedOneIsReportedInOrder) {
    struct Case {
        std::optional<int> raceScore;  // none: key absent
        Strings unlocked;
    };
    // Pairs such as 600 and 601, or 1500 and 1501, sit on both sides of a threshold: the exact
    // value does not pass, one more does. Likewise 5000 does not yet earn talented, and 8000 does
    // not yet earn expert.
    const std::vector<Case> cases = {
        {std::nullopt, {}},
        {600, {}},
        {601, {"newbie"}},
        {1500, {"newbie"}},
        {1501, {"newbie", "rookie"}},
        {3201, {"newbie", "rookie", "beginner"}},
        {5000, {"newbie", "rookie", "beginner"}},
        {8000, {"newbie", "rookie", "beginner", "talented"}},
        {8001, {"newbie", "rookie", "beginner", "talented", "expert"}},
    };
    // One signed-in menu serves all cases, because each check reads the stored total afresh.
    PlayGameService* menu = SignedInMenu();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raceScore ? std::to_string(*c.raceScore) : "absent");
        // A new store removes the previous case's total; without it the key could not be absent,
        // and nothing would show that the check reads the current store.
        Prefs::SetStore(MakeMemoryPrefsStore());
        if (c.raceScore)
            Prefs::SetInt("RaceScore", *c.raceScore);
        ClearRecords();
        menu->unlockAchievment();
        EXPECT_EQ(Unlocked(*client), c.unlocked);
        menu->unlockAchievment();  // passed ones are reported again
        EXPECT_EQ(client->progress.size(), 2 * c.unlocked.size());
    }
}

TEST_F(PlayGameServiceTest, SignedOutNoAchievementIsReported) {
    client->signInSucceeds = false;
    // 9000 passes all five thresholds, so being signed out is the only thing that keeps the
    // reports away.
    Prefs::SetInt("RaceScore", 9000);
    PlayGameService* menu = StartMenu();
    Frames(3);
    EXPECT_EQ(client->answers, (Strings{"sign-in false"}));
    menu->unlockAchievment();
    EXPECT_TRUE(client->progress.empty());
    // A failed sign-in does nothing further: no fetch, no retry.
    EXPECT_EQ(client->requests, (Strings{"activate", "sign-in"}));
}

// The two merges, as a table: what the store held, what the board answered, what it holds after.
TEST_F(PlayGameServiceTest, MergesOnlyRaiseWriteZeroWhenAbsentAndClampTheOnlineScore) {
    // Held as 64 bits so that kMax + 1 in the table is a real value and does not overflow.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* name;
        std::optional<int> stored;
        std::optional<int64_t> online;  // none: the player has no score on the board
        std::optional<int> after;       // none: still absent
        int field;                      // RaceScore / StuntScore after the answer
    };
    // An online score is clamped first and then compared with the store. 2^32 + 5 cut to 32 bits
    // would become 5 and lose against 500; clamped, it becomes 2^31 - 1 and wins. A score of -5
    // becomes 0, which is written when the key is absent but never replaces a higher total. The
    // field takes the clamped answer even when the store keeps its own value.
    const std::vector<Case> cases = {
        {"lower online keeps the store", 500, 450, 500, 450},
        {"higher online raises it", 500, 700, 700, 700},
        {"equal changes nothing", 500, 500, 500, 500},
        {"absent key takes a zero", std::nullopt, 0, 0, 0},
        {"absent key takes the score", std::nullopt, 1234, 1234, 1234},
        {"no player score changes nothing", 500, std::nullopt, 500, -7},
        {"no player score leaves an absent key absent", std::nullopt, std::nullopt, std::nullopt,
         -7},
        {"above 2^31-1 is clamped", 500, (int64_t{1} << 32) + 5, kMax, kMax},
        {"far above is clamped", std::nullopt, std::numeric_limits<int64_t>::max(), kMax, kMax},
        {"just above 2^31-1 is clamped, not wrapped", 100, kMax + 1, kMax, kMax},
        {"negative is clamped to zero", std::nullopt, -5, 0, 0},
        {"negative never lowers", 40, std::numeric_limits<int64_t>::min(), 40, 0},
    };
    struct Board {
        const char* board;
        const char* key;
        // A pointer to member lets the same table run for both boards, each with its own
        // preference key and field.
        int PlayGameService::*field;
    };
    for (const Board& b : {Board{"race", "RaceScore", &PlayGameService::RaceScore},
                           Board{"stunt", "StuntPoint", &PlayGameService::StuntScore}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(b.key) + ": " + c.name);
            Prefs::SetStore(MakeMemoryPrefsStore());
            if (c.stored)
                Prefs::SetInt(b.key, *c.stored);
            // Race and stunt are independent: the other key stays as it was.
            const char* otherKey = std::string(b.key) == "RaceScore" ? "StuntPoint" : "RaceScore";
            Prefs::SetInt(otherKey, 77);
            auto scripted = std::make_unique<ScriptedGamesClient>();
            // The raw pointer is taken before ownership moves to GamesServices; afterwards the
            // unique_ptr is empty and the test could no longer reach the client.
            client = scripted.get();
            GamesServices::SetClient(std::move(scripted));
            PlayGameService* menu = SignedInMenu();
            ASSERT_NE(menu, nullptr);
            // A mark no clamped answer can produce, since those are never negative. It is set
            // after the sign-in and before the answer, so finding -7 afterwards shows that the
            // field was not written.
            menu->*b.field = -7;
            ASSERT_TRUE(client->AnswerScore(b.board, c.online));
            Frames();
            // GetInt alone could not tell a stored zero from an absent key, and the table treats
            // them as different results.
            EXPECT_EQ(Prefs::HasKey(b.key), c.after.has_value());
            if (c.after) {
                EXPECT_EQ(Prefs::GetInt(b.key), *c.after);
            }
            EXPECT_EQ(menu->*b.field, c.field);
            EXPECT_EQ(Prefs::GetInt(otherKey), 77);
        }
    }
}

TEST_F(PlayGameServiceTest, AchievementsAreJudgedOnTheScoreStoredBeforeThisSignInsMerge) {
    // 700 passes only the threshold of 600, while the 9000 answered below would pass all five.
    Prefs::SetInt("RaceScore", 700);
    PlayGameService* menu = SignedInMenu();
    EXPECT_EQ(Unlocked(*client), (Strings{"newbie"}));
    client->AnswerScore("race", 9000);
    Frames();
    EXPECT_EQ(Prefs::GetInt("RaceScore"), 9000);
    EXPECT_EQ(Unlocked(*client), (Strings{"newbie"}));  // not re-judged by the merge
    ClearRecords();
    menu->unlockAchievment();  // the next check counts the higher value
    EXPECT_EQ(Unlocked(*client), (Strings{"newbie", "rookie", "beginner", "talented", "expert"}));
}

TEST_F(PlayGameServiceTest, OpeningTheLeaderboardsWhileSignedInFetchesAgainAndRetestsThresholds) {
    // 100 is below the first threshold and above the answer of 50, so the first round neither
    // reports an achievement nor changes the stored total.
    Prefs::SetInt("RaceScore", 100);
    PlayGameService* menu = SignedInMenu();
    client->AnswerScore("race", 50);
    client->AnswerScore("stunt", 3);
    Frames();
    EXPECT_TRUE(client->progress.empty());
    Prefs::SetInt("RaceScore", 1600);  // a run since then
    ClearRecords();

    menu->ShowLeaderboardsUI();
    // The thresholds are tested at once on the stored 1600, before the fetched scores are
    // answered; the 2000 that arrives later adds no report.
    EXPECT_EQ(client->requests, (Strings{"leaderboards screen", "load race", "load stunt",
                                         "progress newbie 100", "progress rookie 100"}));
    client->AnswerScore("stunt", 40);
    client->AnswerScore("race", 2000);
    Frames();
    EXPECT_EQ(Prefs::GetInt("RaceScore"), 2000);
    EXPECT_EQ(Prefs::GetInt("StuntPoint"), 40);
    EXPECT_EQ(menu->RaceScore, 2000);
    EXPECT_EQ(menu->StuntScore, 40);
}

TEST_F(PlayGameServiceTest, TheAchievementsScreenOpensAloneWhileSignedIn) {
    // Five thresholds are passed, so an achievement check made by mistake would show up as extra
    // requests.
    Prefs::SetInt("RaceScore", 9000);
    PlayGameService* menu = SignedInMenu();
    ClearRecords();
    LogCapture log;
    menu->ShowAchievementsUI();
    Frames();
    EXPECT_EQ(client->requests, (Strings{"achievements screen"}));
    EXPECT_EQ(log.Count(LogLevel::Info, "not authenticated"), 0);
}

// Both show actions, signed out: a sign-in starts and the same line is logged.
TEST_F(PlayGameServiceTest, ShowActionsSignedOutStartASignInAndLogTheSameText) {
    for (bool leaderboards : {false, true}) {
        SCOPED_TRACE(leaderboards ? "leaderboards" : "achievements");
        auto scripted = std::make_unique<ScriptedGamesClient>();
        client = scripted.get();
        // Set before StartMenu, which asks for the first sign-in, so that the show action finds
        // the player signed out.
        client->signInSucceeds = false;
        GamesServices::SetClient(std::move(scripted));
        PlayGameService* menu = StartMenu();
        Frames();
        // Drops the start's own activation and sign-in, so the list below holds only what the show
        // action asked for.
        ClearRecords();
        LogCapture log;
        if (leaderboards)
            menu->ShowLeaderboardsUI();
        else
            menu->ShowAchievementsUI();
        EXPECT_EQ(client->requests, (Strings{"sign-in"}));
        EXPECT_EQ(log.Count(LogLevel::Info, "Cannot show leaderboard: not authenticated"), 1);
        EXPECT_EQ(log.entries().size(), 1u);

        // When that sign-in succeeds, the merge and the achievements follow.
        client->signInSucceeds = true;
        ClearRecords();
        menu->ShowAchievementsUI();
        Frames();
        // No RaceScore is stored in this test, so the achievement check passes no threshold and
        // adds no progress request after the two fetches.
        EXPECT_EQ(client->requests, (Strings{"sign-in", "load race", "load stunt"}));
    }
}

TEST_F(PlayGameServiceTest, MenuStartWhileSignedInDoesNothingAndSignedOutTriesAgainEachTime) {
    client->SetSignedIn(true);
    Prefs::SetInt("RaceScore", 9000);
    StartMenu();
    Frames(3);
    // Already signed in, the start does not even activate the client, although the stored 9000
    // would pass every threshold.
    EXPECT_TRUE(client->requests.empty());

    client->SetSignedIn(false);
    client->signInSucceeds = false;
    for (int start = 1; start <= 3; ++start) {
        // Leaving for another scene makes the next StartMenu a new start with a new component.
        engine.LoadScene("Other");
        Frames();
        StartMenu();
        Frames();
        // The signed-in start above activated nothing, so the count equals the number of
        // signed-out starts.
        EXPECT_EQ(client->activations, start);
    }
    EXPECT_EQ(client->answers, (Strings{"sign-in false", "sign-in false", "sign-in false"}));
}

// Every callback runs at a later frame, outside the request that caused it, one at a time;
// the two score answers may come in either order, each touching only its own key and field.
TEST_F(PlayGameServiceTest, CallbacksAreNeverReentrantAndMayComeInEitherOrder) {
    for (bool stuntFirst : {true, false}) {
        SCOPED_TRACE(stuntFirst ? "stunt answers first" : "race answers first");
        auto scripted = std::make_unique<ScriptedGamesClient>();
        client = scripted.get();
        GamesServices::SetClient(std::move(scripted));
        Prefs::SetStore(MakeMemoryPrefsStore());
        Prefs::SetInt("RaceScore", 10);
        Prefs::SetInt("StuntPoint", 10);

        PlayGameService* menu = StartMenu();
        // SignIn returned without its callback: nothing was fetched inside the call.
        EXPECT_EQ(client->requests, (Strings{"activate", "sign-in"}));
        EXPECT_TRUE(client->answers.empty());
        // Not merged with the first: each sign-in gets its own answer, and each success fetches
        // both boards. That leaves two held requests per board, one for each of the four answers
        // given below.
        menu->SignIn();  // a second sign-in while the first is out
        Frames();
        EXPECT_EQ(client->answers, (Strings{"sign-in true", "sign-in true"}));
        EXPECT_EQ(client->heldScoreRequests("race"), 2);

        const char* first = stuntFirst ? "stunt" : "race";
        const char* second = stuntFirst ? "race" : "stunt";
        client->AnswerScore(first, 300);
        Frames();
        EXPECT_EQ(Prefs::GetInt(stuntFirst ? "StuntPoint" : "RaceScore"), 300);
        EXPECT_EQ(Prefs::GetInt(stuntFirst ? "RaceScore" : "StuntPoint"), 10);
        client->AnswerScore(second, 400);
        // The key keeps the highest answer while the field follows the latest one. The first board
        // ends with 300 stored and 200 in its field, the second with 400 stored and 1 in its
        // field.
        client->AnswerScore(first, 200);  // a later, lower answer of the same board
        client->AnswerScore(second, 1);
        Frames();
        EXPECT_EQ(Prefs::GetInt(stuntFirst ? "StuntPoint" : "RaceScore"), 300);
        EXPECT_EQ(Prefs::GetInt(stuntFirst ? "RaceScore" : "StuntPoint"), 400);
        EXPECT_EQ(menu->*(stuntFirst ? &PlayGameService::StuntScore : &PlayGameService::RaceScore),
                  200);
        EXPECT_EQ(menu->*(stuntFirst ? &PlayGameService::RaceScore : &PlayGameService::StuntScore),
                  1);
        // Nothing may stay queued, or it would run in a frame after the scene has changed.
        EXPECT_EQ(client->pendingCallbacks(), 0);
        engine.LoadScene("Other");
        Frames();
    }
}

// Leaving the menu while both requests are out: the answers touch nothing of the destroyed
// component (the sanitizer build would catch it), and the store merge still runs.
TEST_F(PlayGameServiceTest, AnswersAfterTheMenuWasLeftAreSafeAndStillMerge) {
    Prefs::SetInt("RaceScore", 100);
    SignedInMenu();
    engine.LoadScene("Other");
    Frames();
    // The answers below prove something only if the component that asked for them is really gone.
    ASSERT_EQ(FindSingle<PlayGameService>(), nullptr);
    client->AnswerScore("race", 5000);
    // 2^40 is clamped to 2^31 - 1, so the limit also holds when no component is left to receive
    // the score.
    client->AnswerScore("stunt", (int64_t{1} << 40));
    Frames();
    EXPECT_EQ(Prefs::GetInt("RaceScore"), 5000);
    EXPECT_EQ(Prefs::GetInt("StuntPoint"), std::numeric_limits<int32_t>::max());
}

TEST_F(PlayGameServiceTest, ASignInAnsweredAfterTheMenuWasLeftRequestsNothing) {
    // Holds the sign-in back until AnswerSignIn, so that the menu can be left while the request is
    // still out.
    client->answerSignInAtOnce = false;
    StartMenu();
    engine.LoadScene("Other");
    Frames();
    ASSERT_TRUE(client->AnswerSignIn(true));
    Frames(2);
    // The signed-in state belongs to the client and changes without the component. The follow-up
    // fetch does need the component, so unlike a late score answer this one has no further effect.
    EXPECT_TRUE(client->IsSignedIn());
    EXPECT_EQ(client->requests, (Strings{"activate", "sign-in"}));
}

TEST_F(PlayGameServiceTest, MissingIdentifiersSkipTheirReportsAndTheRestGoOn) {
    GamesIdentifiers ids = TestIdentifiers();
    ids.leaderboard_stunt_master.clear();
    ids.achievement_rookie.clear();
    GamesIdentifiers::SetCurrent(ids);
    // 3500 passes 600, 1500 and 3200. With the rookie identifier empty, newbie and beginner are
    // still reported, and the empty stunt board is not fetched.
    Prefs::SetInt("RaceScore", 3500);
    SignedInMenu();
    EXPECT_EQ(client->requests, (Strings{"activate", "sign-in", "load race", "progress newbie 100",
                                         "progress beginner 100"}));
    client->AnswerScore("race", 4000);
    Frames();
    EXPECT_EQ(Prefs::GetInt("RaceScore"), 4000);
}

TEST(ClampOnlineScoreTest, HoldsEveryValueInTheStoresRange) {
    struct Case {
        int64_t online;
        int stored;
    };
    // An int here, so the table widens it to 64 bits before adding 1; the sum would otherwise
    // overflow.
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    // Covers both ends of the 64-bit range and the values where cutting to 32 bits would mislead:
    // 2^32 would turn into 0 and 2^32 + 7 into 7, but both must give 2^31 - 1. Every negative
    // value gives 0.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{kMax, kMax}, Case{int64_t{kMax} + 1, kMax},
                   Case{int64_t{1} << 32, kMax}, Case{(int64_t{1} << 32) + 7, kMax}, Case{-1, 0},
                   Case{std::numeric_limits<int64_t>::min(), 0},
                   Case{std::numeric_limits<int64_t>::max(), kMax}}) {
        EXPECT_EQ(ClampOnlineScore(c.online), c.stored) << c.online;
    }
}

}  // namespace
}  // namespace gpr::testing

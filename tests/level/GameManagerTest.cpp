#include "level/GameManager.h"

#include "LevelFixture.h"
#include "app/content/TerrainContent.h"
#include "level/LevelViews.h"
#include "level/ScoreItem.h"
#include "level/Tags.h"
#include "menu/RecordingStore.h"
#include "platform/games/GamesServices.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiViewManager.h"
#include "services/GamesConfig.h"
#include "services/InGameService.h"

namespace gpr::testing {
namespace {

using save::keys::HighScore;
using save::keys::LevelProgress;

class GameManagerTest : public LevelFixture {
  protected:
    bool EndViewShown() const { return UiViewManager::IsViewVisible(kLevelViewCategory, kEndView); }
    std::string Title() const { return ui()->Title ? ui()->Title->text : ""; }
    // Releases the driver's hinges, as on a truck built without them: breaking it then
    // leaves engineBroke false.
    void RemoveHinges() {
        for (HingeJoint2D* h : car()->sceneObject().GetComponents<HingeJoint2D>())
            Destroy(h);
        Frames(1);
        ASSERT_TRUE(car()->sceneObject().GetComponents<HingeJoint2D>().empty());
    }
};

// The driver's sensor meeting the ground ends the run as a crash: the score is stored at once,
// the lost sound and the panel follow a second later.
TEST_F(GameManagerTest, LandingOnTheHelmetIsACrashWithThePanelASecondLater) {
    Enter({.playerAt = {0, 1.4f, 0}, .truckRoll = 180.0f});
    ASSERT_TRUE(RunUntil([&] { return gm()->isDead; }, 60));
    EXPECT_TRUE(car()->engineBroke);
    EXPECT_FALSE(gm()->isFinish);
    EXPECT_TRUE(HighScore(1).Exists());
    EXPECT_EQ(Title(), "CRASHED");
    EXPECT_FALSE(EndViewShown());
    EXPECT_EQ(Plays("lost"), 0);
    Frames(66);  // 1.1 s
    EXPECT_TRUE(EndViewShown());
    EXPECT_EQ(Plays("lost"), 1);
    EXPECT_FALSE(LevelProgress(1).Exists());
}

// Driving into the object tagged "Finish" finishes: progress and score at once, the panel
// 2 s later.
TEST_F(GameManagerTest, DrivingIntoTheFinishStoresProgressAndScoreAtOnce) {
    Enter({.build = [](LevelUi&) { Zone("Finish", {14, 5}, {1, 10}); }});
    ASSERT_TRUE(RunUntil(
        [&] {
            car()->Acceleration();
            return gm()->isFinish;
        },
        600));
    EXPECT_FALSE(gm()->isDead);
    EXPECT_TRUE(car()->engineBroke);
    EXPECT_EQ(car()->HoriTempValue(), 0.0f);
    EXPECT_EQ(LevelProgress(1).Get(), save::kCompleted);
    EXPECT_EQ(LevelProgress(2).Get(), save::kUnlocked);
    EXPECT_TRUE(HighScore(1).Exists());
    EXPECT_GT(HighScore(1).Get(), 0);
    EXPECT_EQ(Plays("win"), 1);
    EXPECT_EQ(Plays("explosion"), 1);
    EXPECT_FALSE(EndViewShown());
    Frames(60);
    EXPECT_FALSE(EndViewShown());
    Frames(66);
    EXPECT_TRUE(EndViewShown());
    EXPECT_EQ(Title(), "LEVEL COMPLETED");
    EXPECT_TRUE(ui()->FinishBtn->activeSelf());
    EXPECT_EQ(Plays("lost"), 0);
}

// A run ends once, whichever comes first, and whether or not the truck has hinge joints to
// break.
TEST_F(GameManagerTest, ARunEndsOnceInEitherOrder) {
    struct Case {
        bool crashFirst;
        bool hinges;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "crash first " << c.crashFirst << " hinges " << c.hinges);
        Prefs::SetStore(MakeMemoryPrefsStore());
        Enter({});
        Frames(5);
        if (!c.hinges)
            RemoveHinges();
        car()->backFlipTemp = 1;
        if (c.crashFirst) {
            gm()->StartDead();
            gm()->Finish();
        } else {
            gm()->Finish();
            gm()->StartDead();
        }
        Frames(150);  // past both panels' delays
        EXPECT_TRUE(gm()->isDead);
        EXPECT_EQ(gm()->isFinish, !c.crashFirst);
        EXPECT_EQ(Title(), c.crashFirst ? "CRASHED" : "LEVEL COMPLETED");
        EXPECT_EQ(LevelProgress(1).Exists(), !c.crashFirst);
        EXPECT_EQ(LevelProgress(2).Exists(), !c.crashFirst);
        EXPECT_EQ(Plays("lost"), c.crashFirst ? 1 : 0);
        EXPECT_EQ(Plays("win"), c.crashFirst ? 0 : 1);
        EXPECT_EQ(save::keys::StuntPoint.Get(), 1);
        // A crash scores no time bonus, a finish does.
        EXPECT_EQ(ui()->TimeStamp->activeSelf(), !c.crashFirst);
        EXPECT_TRUE(EndViewShown());
        audio->ClearPlays();
    }
}

// An obstacle car's crash sound clears isDead; a later crash report (the broken truck rolling
// into water) runs the crash steps again but stores nothing twice.
TEST_F(GameManagerTest, ASecondCrashReportAfterAnObstacleClearedTheFlagScoresOnce) {
    save::keys::StuntPoint.Set(10);
    save::keys::Coins.Set(50);
    CarCrush* crush = nullptr;
    Enter({.build = [&](LevelUi&) {
        SceneObject* obstacle = SceneObject::Create("Obstacle");
        obstacle->tag = kObstacleCarTag;
        obstacle->transform().SetPosition({40, 1, 0});
        crush = obstacle->AddComponent<CarCrush>();
        crush->carCrush = {AudioClip::LoadFromData("sounds/crash_1.wav").value()};
    }});
    Frames(5);
    gm()->AddCoinToTally(100);
    car()->backFlipTemp = 2;
    car()->frontFlipTemp = 1;
    gm()->StartDead();
    EXPECT_EQ(save::keys::StuntPoint.Get(), 13);
    EXPECT_EQ(save::keys::Coins.Get(), 150);
    int total = HighScore(1).Get();
    Frames(70);
    EXPECT_EQ(Plays("lost"), 1);

    Collision2D hit;
    hit.sceneObject = &car()->sceneObject();
    crush->OnContactBegin2D(hit);
    EXPECT_FALSE(gm()->isDead);
    EXPECT_EQ(Plays("crash"), 1);
    crush->OnContactBegin2D(hit);  // no crash report pending: silent
    EXPECT_EQ(Plays("crash"), 1);

    gm()->StartDead();
    EXPECT_TRUE(gm()->isDead);
    Frames(70);
    EXPECT_EQ(Plays("lost"), 2);  // the crash steps ran again
    EXPECT_EQ(save::keys::StuntPoint.Get(), 13);
    EXPECT_EQ(save::keys::Coins.Get(), 150);
    EXPECT_EQ(HighScore(1).Get(), total);
    EXPECT_EQ(Title(), "CRASHED");
    EXPECT_EQ(ui()->StuntBonusEnd->text, "+3");
    // The obstacle goes 2 s after its crash sound.
    Frames(60);
    EXPECT_EQ(SceneObject::Find("Obstacle"), nullptr);
}

// Water: the truck floats up and the camera stops at once, the crash follows 0.1 s later.
TEST_F(GameManagerTest, FallingIntoWaterDrownsTheTruck) {
    Enter({.playerAt = {0, 3, 0}, .build = [](LevelUi&) { Zone("Water", {0, 1.5f}, {30, 3}); }});
    ASSERT_TRUE(RunUntil([&] { return gm()->isDeadFish; }, 120));
    EXPECT_FALSE(gm()->isDead);
    auto* water = FindSingle<WaterImpact>();
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->enter);
    EXPECT_FLOAT_EQ(water->car[0]->gravityScale(), -0.2f);
    EXPECT_FLOAT_EQ(water->Driver[0]->gravityScale(), -5.0f);
    EXPECT_FLOAT_EQ(water->Driver[0]->mass(), 0.1f);
    Frames(4);  // 0.067 s
    EXPECT_FALSE(gm()->isDead);
    Frames(4);
    EXPECT_TRUE(gm()->isDead);
    EXPECT_TRUE(car()->engineBroke);
    EXPECT_EQ(Title(), "CRASHED");
}

// Entering water twice starts two drowning sequences; the second report counts only when an
// obstacle car cleared the first in between, and even then stores the score once.
TEST_F(GameManagerTest, EnteringWaterTwice) {
    for (bool clearedBetween : {false, true}) {
        SCOPED_TRACE(clearedBetween);
        Prefs::SetStore(MakeMemoryPrefsStore());
        BoxCollider2D* lake = nullptr;
        Enter({.build = [&](LevelUi&) {
            lake = Zone("Water", {500, -20}, {10, 4})->GetComponent<BoxCollider2D>();
        }});
        Frames(5);
        car()->frontFlipTemp = 1;
        auto* water = FindSingle<WaterImpact>();
        water->OnOverlapBegin2D(*lake);
        Frames(10);
        EXPECT_TRUE(gm()->isDead);
        water->OnOverlapEnd2D(*lake);
        EXPECT_FALSE(water->enter);
        EXPECT_FLOAT_EQ(water->car[0]->gravityScale(), 2.0f);
        EXPECT_FLOAT_EQ(water->Driver[0]->gravityScale(), 1.0f);
        if (clearedBetween)
            gm()->isDead = false;  // what CarCrush does when it sounds
        water->OnOverlapBegin2D(*lake);
        Frames(80);
        EXPECT_TRUE(gm()->isDead);
        EXPECT_EQ(Plays("lost"), clearedBetween ? 2 : 1);
        EXPECT_EQ(save::keys::StuntPoint.Get(), 1);
        audio->ClearPlays();
    }
}

// Progress only rises: the next level goes from locked to unlocked, this one to completed.
TEST_F(GameManagerTest, ProgressKeysOnlyRise) {
    struct Case {
        int nextUnlock;
        int completed;
        std::vector<std::pair<int, int>> before;  // level, stored progress
        std::vector<std::pair<int, int>> after;   // level, expected (kAbsent: absent)
    };
    constexpr int kAbsent = INT_MIN;
    const Case cases[] = {
        {4, 3, {}, {{4, 1}, {3, 2}}},
        {4, 3, {{4, 2}, {3, 1}}, {{4, 2}, {3, 2}}},  // a completed next level stays completed
        {4, 3, {{4, 1}, {3, 2}}, {{4, 1}, {3, 2}}},  // finishing again changes nothing
        {1, 1, {}, {{1, 2}}},                        // level 1 is never unlocked here
        {11, 0, {}, {{1, kAbsent}, {10, kAbsent}}},  // outside 2 … 10 and 1 … 10
        {0, 11, {{2, 0}}, {{2, 0}}},
        {10, 9, {{10, 0}}, {{10, 1}, {9, 2}}},
        {2, 1, {{2, -3}, {1, 5}}, {{2, -3}, {1, 2}}},  // damaged values: only exactly 0 unlocks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "unlock " << c.nextUnlock << " completed " << c.completed);
        Prefs::SetStore(MakeMemoryPrefsStore());
        for (auto [level, value] : c.before)
            LevelProgress(level).Set(value);
        Enter({.build = [&](LevelUi& ui) {
            ui.gameManager->NextLevelUnlock = c.nextUnlock;
            ui.gameManager->LevelCompleted = c.completed;
        }});
        gm()->Finish();
        for (auto [level, value] : c.after) {
            if (value == kAbsent) {
                EXPECT_FALSE(LevelProgress(level).Exists()) << level;
            } else {
                EXPECT_EQ(LevelProgress(level).Get(), value) << level;
            }
        }
    }
}

// The coin sound: at "SfxVolume", pitch 0.2 in slow motion, 3 otherwise, also in a level
// without a slow-motion component.
TEST_F(GameManagerTest, CoinSoundPitchFollowsSlowMotion) {
    save::keys::SfxVolume.Set(0.8f);
    struct Case {
        bool truck;  // the truck carries the level's SlowMotion
        bool slow;
        float pitch;
    };
    for (Case c : {Case{true, false, 3.0f}, Case{true, true, 0.2f}, Case{false, false, 3.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.truck << c.slow);
        Enter({.truck = c.truck});
        if (c.slow)
            FindSingle<SlowMotion>()->enter = true;
        gm()->CoinSound();
        ASSERT_TRUE(gm()->coinSound);
        EXPECT_FLOAT_EQ(gm()->coinSound->pitch, c.pitch);
        EXPECT_FLOAT_EQ(gm()->coinSound->volume, 0.8f);
        EXPECT_TRUE(gm()->coinSound->isPlaying());
    }
}

// The coins picked up reach the wallet once, after a crash as after a finish; a coin counts
// once however often it is touched while it fades, and pickups that start late reset only the
// shared count.
TEST_F(GameManagerTest, CoinsReachTheWalletOncePerRun) {
    RegisterTerrainContent(engine);
    for (bool finish : {false, true}) {
        SCOPED_TRACE(finish);
        Prefs::SetStore(MakeMemoryPrefsStore());
        save::keys::Coins.Set(25);
        Enter({.build = [&](LevelUi&) {
            Instantiate(*engine.FindTemplate("Coin"), {0.5f, 1.3f, 0});
            Instantiate(*engine.FindTemplate("Coin"), {-0.5f, 1.3f, 0});
            Instantiate(*engine.FindTemplate("Fuel"), {0, 1.3f, 0});
        }});
        Frames(2);
        EXPECT_EQ(gm()->coinTally(), 200);
        EXPECT_EQ(ScoreItem::CoinCollectedTemp, 200);
        // A fading coin touched again counts in the shared count, not in the tally.
        auto* sensor =
            SceneObject::FindFirstWithTag(kPickupSensorTag)->GetComponent<BoxCollider2D>();
        for (ScoreItem* item : FindAll<ScoreItem>()) {
            if (item->type == ScoreType::Coin) {
                item->OnOverlapBegin2D(*sensor);
                break;
            }
        }
        EXPECT_EQ(ScoreItem::CoinCollectedTemp, 300);
        EXPECT_EQ(gm()->coinTally(), 200);
        Instantiate(*engine.FindTemplate("Coin"), {900, 1.3f, 0});  // a clone starting late
        Frames(1);
        EXPECT_EQ(ScoreItem::CoinCollectedTemp, 0);
        EXPECT_EQ(gm()->coinTally(), 200);
        EXPECT_EQ(save::keys::Coins.Get(), 25);
        if (finish)
            gm()->Finish();
        else
            gm()->StartDead();
        EXPECT_EQ(save::keys::Coins.Get(), 225);
        gm()->StartDead();
        gm()->isDead = false;
        gm()->StartDead();
        Frames(150);
        EXPECT_EQ(save::keys::Coins.Get(), 225);
    }
}

// A signed-in client that records its reports and batches beside the store's writes.
class RecordingGamesClient final : public GamesClient {
  public:
    explicit RecordingGamesClient(std::vector<std::string>& log) : log_(log) {}
    bool IsSignedIn() const override { return true; }
    void ActivateDefault() override {}
    void SignIn(DoneCallback) override {}
    void ShowAchievementsScreen() override {}
    void ShowLeaderboardsScreen() override {}
    void LoadPlayerScore(std::string_view, ScoreCallback) override {}
    void ReportProgress(std::string_view, double, DoneCallback) override {}
    void ReportScore(int64_t, std::string_view board, DoneCallback) override {
        log_.push_back("post " + std::string(board));
    }
    void BeginBatch() override { log_.emplace_back("{"); }
    void EndBatch() override { log_.emplace_back("}"); }

  private:
    std::vector<std::string>& log_;
};

// Everything the end of a run stores is one durable commit of the store, and its two posts one
// of the games service's: a kill leaves all of the run's values or none. The store's commit
// comes first.
TEST_F(GameManagerTest, TheEndOfARunIsOneCommitAndItsPostsAnother) {
    GamesIdentifiers ids;
    ids.leaderboard_race_master = "race";
    ids.leaderboard_stunt_master = "stunt";
    GamesIdentifiers::SetCurrent(ids);
    for (bool finish : {true, false}) {
        SCOPED_TRACE(finish ? "finish" : "crash");
        std::vector<std::string> log;
        GamesServices::SetClient(std::make_unique<RecordingGamesClient>(log));
        Prefs::SetStore(std::make_unique<RecordingStore>(log));
        Enter({.build = [](LevelUi&) {
            SceneObject::Create("Services")->AddComponent<InGameService>();
        }});
        Frames(5);
        log.clear();
        if (finish)
            gm()->Finish();
        else
            gm()->StartDead();
        std::vector<std::string> expected = {"{", "["};
        if (finish)
            expected.insert(expected.end(), {"Level_2", "Level_1"});
        expected.insert(expected.end(), {"StuntPoint", "HighScore1", "RaceScore", "post race",
                                         "post stunt", "Coins", "]", "}"});
        EXPECT_EQ(log, expected);
    }
    GamesServices::SetClient(nullptr);
    GamesIdentifiers::SetCurrent({});
}

// The wallet and the totals stop at the top of the 32-bit range instead of wrapping.
TEST_F(GameManagerTest, TotalsSaturate) {
    save::keys::Coins.Set(2147483600);
    save::keys::StuntPoint.Set(2147483646);
    Enter({});
    gm()->AddCoinToTally(100);
    car()->backFlipTemp = 5;
    gm()->StartDead();
    EXPECT_EQ(save::keys::Coins.Get(), 2147483647);
    EXPECT_EQ(save::keys::StuntPoint.Get(), 2147483647);
}

// The manager starts the level at time scale 1.
TEST_F(GameManagerTest, StartSetsTimeScaleOne) {
    Time::SetTimeScale(0.0f);
    Enter({});
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace gpr::testing

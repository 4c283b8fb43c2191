#include "level/UiController.h"

#include "LevelFixture.h"
#include "level/LevelViews.h"
#include "level/Tags.h"
#include "platform/audio/AudioSource.h"
#include "platform/games/GamesServices.h"
#include "platform/games/ScriptedGamesClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiViewManager.h"
#include "services/GamesConfig.h"

namespace gpr::testing {
namespace {

using save::keys::HighScore;

class UiControllerTest : public LevelFixture {
  protected:
    SceneObject* Player() const { return SceneObject::FindFirstWithTag(kPlayerTag); }
    // Plays the display-only level until the run has lasted t seconds of scaled time, with
    // the player at x. Frames of 0.5 s keep the clock exact.
    void PlayFor(float t, float x) {
        Enter({.truck = false, .playerAt = {0, 0, 0}}, 0.5f);
        Player()->transform().SetPosition({x, 0, 0});
        int halves = static_cast<int>(t / 0.5f);
        Frames(halves, 0.5f);
        float rest = t - 0.5f * static_cast<float>(halves);
        if (rest > 0.0f)
            Frames(1, rest);
        ASSERT_TRUE(ui()->started());
    }
    std::string TextOf(const Ref<Text>& t) const { return t ? t->text : "<none>"; }
};

// The end-of-run score: distance score, time bonus (finish only, within 0 … D), total, flips,
// the high score and the stunt total.
TEST_F(UiControllerTest, ScoresTheRun) {
    struct Case {
        const char* name;
        float x;
        float t;
        bool finish;
        int back, front;
        int storedStunts;
        int storedBest;  // -1: no high score stored yet
        int distance, bonus, total;
        bool record;
        int best;
    };
    const Case cases[] = {
        // The worked example: 3700 reached after 100.4 s, 2 back and 1 front flip.
        {"worked example", 5000, 100.4f, true, 2, 1, 10, 5000, 3700, 1650, 5350, true, 5350},
        {"odd distance halves down", 1501, 200, true, 0, 0, 0, -1, 1501, 350, 1851, true, 1851},
        {"100.5 s rounds to 100", 3000, 100.5f, true, 0, 0, 0, -1, 3000, 1300, 4300, true, 4300},
        {"101.5 s rounds to 102", 3000, 101.5f, true, 0, 0, 0, -1, 3000, 1296, 4296, true, 4296},
        {"distance 1000.5 rounds to 1000", 1000.5f, 10, true, 0, 0, 0, -1, 1000, 480, 1480, true,
         1480},
        {"distance 1001.5 rounds to 1002", 1001.5f, 10, true, 0, 0, 0, -1, 1002, 481, 1483, true,
         1483},
        {"slow finish: no negative bonus", 100, 100, true, 0, 0, 0, -1, 100, 0, 100, true, 100},
        {"crash: no time bonus", 3000, 100, false, 1, 1, 4, -1, 3000, 0, 3000, true, 3000},
        {"first score is a record even at 0", -5, 3, false, 0, 0, 0, -1, 0, 0, 0, true, 0},
        {"equal to the best: no record", 3000, 50, false, 0, 0, 0, 3000, 3000, 0, 3000, false,
         3000},
        {"below the best: no record", 3000, 50, false, 0, 0, 0, 5000, 3000, 0, 3000, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetStore(MakeMemoryPrefsStore());
        save::keys::StuntPoint.Set(c.storedStunts);
        if (c.storedBest >= 0)
            HighScore(1).Set(c.storedBest);
        PlayFor(c.t, c.x);
        car()->backFlipTemp = c.back;
        car()->frontFlipTemp = c.front;
        if (c.finish)
            gm()->Finish();
        else
            gm()->StartDead();
        UiController* u = ui();
        EXPECT_EQ(u->totalScore(), c.total);
        EXPECT_EQ(TextOf(u->DistanceScoreEnd), Math::FormatN0(c.distance));
        EXPECT_EQ(TextOf(u->TimeBonusEnd), Math::FormatN0(c.bonus));
        EXPECT_EQ(TextOf(u->TotalScoreEnd), Math::FormatN0(c.total));
        EXPECT_EQ(TextOf(u->BackflipPoint), std::to_string(c.back));
        EXPECT_EQ(TextOf(u->FrontflipPoint), std::to_string(c.front));
        EXPECT_EQ(TextOf(u->StuntBonusEnd), "+" + std::to_string(c.back + c.front));
        EXPECT_EQ(u->TimeStamp->activeSelf(), c.finish);
        if (c.finish) {
            EXPECT_EQ(TextOf(u->FinishedTime), UiController::TimerString(u->times()));
        }
        EXPECT_EQ(u->HighestScoreStamp->activeSelf(), c.record);
        EXPECT_EQ(HighScore(1).Get(), c.best);
        EXPECT_EQ(save::keys::StuntPoint.Get(), c.storedStunts + c.back + c.front);
    }
}

// The end of a run posts the new race total, then the new stunt total, through the level's
// games-services component: once per run, only while signed in, and not at all in a level
// without the component.
TEST_F(UiControllerTest, TheEndOfARunPostsTheRaceTotalThenTheStuntTotal) {
    using Report = ScriptedGamesClient::ScoreReport;
    GamesIdentifiers ids;
    ids.leaderboard_race_master = "race";
    ids.leaderboard_stunt_master = "stunt";
    GamesIdentifiers::SetCurrent(ids);
    struct Case {
        const char* name;
        bool signedIn;
        bool withService;
        std::vector<Report> posted;
    };
    const Case cases[] = {
        {"signed in", true, true, {{"race", 400 + 3000}, {"stunt", 10 + 3}}},
        {"signed out", false, true, {}},
        {"no games services in the level", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetStore(MakeMemoryPrefsStore());
        save::keys::StuntPoint.Set(10);
        HighScore(2).Set(400);
        auto scripted = std::make_unique<ScriptedGamesClient>();
        ScriptedGamesClient* client = scripted.get();
        client->SetSignedIn(c.signedIn);
        GamesServices::SetClient(std::move(scripted));
        Enter({.truck = false, .playerAt = {3000, 0, 0}, .build = [&](LevelUi&) {
                   if (!c.withService)
                       DestroyNow(SceneObject::Find("InGameService"));
               }});
        Frames(3);
        car()->backFlipTemp = 2;
        car()->frontFlipTemp = 1;
        gm()->StartDead();
        gm()->StartDead();  // a second crash report stores and posts nothing more
        Frames(70);
        EXPECT_EQ(client->scores, c.posted);
        EXPECT_EQ(save::keys::RaceScore.Get(), 3400);
        EXPECT_EQ(save::keys::StuntPoint.Get(), 13);
    }
    GamesServices::SetClient(nullptr);
    GamesIdentifiers::SetCurrent({});
}

// Numbers on the panel carry "," thousands separators whatever the user's locale.
TEST_F(UiControllerTest, PanelNumbersUseCommaThousands) {
    PlayFor(10, 100);
    gm()->levelLength = 1e7f;
    ui()->DistanceSlider->SetMaxValue(1e7f);
    ui()->DistanceSlider->SetValue(2345678);
    car()->backFlipTemp = 1234;
    gm()->StartDead();
    EXPECT_EQ(TextOf(ui()->DistanceScoreEnd), "2,345,678");
    EXPECT_EQ(TextOf(ui()->TotalScoreEnd), "2,345,678");
    EXPECT_EQ(TextOf(ui()->BackflipPoint), "1,234");
    EXPECT_EQ(TextOf(ui()->StuntBonusEnd), "+1,234");
}

// "RaceScore" is the sum of HighScore1 … HighScore10, recomputed at every end of run over
// whatever was stored before; other keys of the same prefix do not count.
TEST_F(UiControllerTest, RaceScoreSumsTheTenLevelBests) {
    save::keys::RaceScore.Set(9000);  // taken over from the online board
    HighScore(0).Set(100000);
    HighScore(11).Set(100000);
    HighScore(1).Set(100);
    HighScore(2).Set(200);
    HighScore(10).Set(1000);
    PlayFor(10, 300);
    gm()->LevelCompleted = 3;
    gm()->StartDead();
    EXPECT_EQ(HighScore(3).Get(), 300);
    EXPECT_EQ(save::keys::RaceScore.Get(), 100 + 200 + 300 + 1000);
}

TEST_F(UiControllerTest, TimerText) {
    struct Case {
        float t;
        const char* text;
    };
    for (Case c : {Case{75.456f, "1:15.46"}, Case{5.2f, "0:5.20"}, Case{59.999f, "0:60.00"},
                   Case{60.0f, "1:0.00"}, Case{0.0f, "0:0.00"}, Case{3600.5f, "60:0.50"},
                   Case{119.994f, "1:59.99"}}) {
        EXPECT_EQ(UiController::TimerString(c.t), c.text) << c.t;
    }
}

// The display starts once it has the player and the on-screen widgets, which arrive at the
// end of the level's second frame; from then distance and timer follow the run until the
// truck breaks.
TEST_F(UiControllerTest, DistanceAndTimerRunUntilTheTruckBreaks) {
    Enter({.truck = false, .playerAt = {0, 0, 0}});
    EXPECT_FALSE(ui()->started());
    EXPECT_EQ(ControllerUiScenes(), 0);
    Frames(1);
    EXPECT_EQ(ControllerUiScenes(), 1);
    EXPECT_FALSE(ui()->started());
    Frames(1);
    ASSERT_TRUE(ui()->started());
    Slider* slider = ui()->DistanceSlider.get();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->maxValue(), 3700.0f);
    EXPECT_FLOAT_EQ(slider->minValue(), 0.0f);
    EXPECT_FALSE(slider->interactable);

    struct Step {
        float x;
        float shown;
    };
    // The largest x so far, held within 0 … levelLength.
    for (Step s : {Step{-20, 0}, Step{120.5f, 120.5f}, Step{80, 120.5f}, Step{9000, 3700}}) {
        Player()->transform().SetPosition({s.x, 0, 0});
        Frames(1);
        EXPECT_FLOAT_EQ(slider->value(), s.shown) << s.x;
    }
    EXPECT_EQ(ui()->TimerText->text, UiController::TimerString(ui()->times()));
    float t = ui()->times();
    Frames(30);
    EXPECT_NEAR(ui()->times(), t + 0.5f, 1e-3f);

    car()->engineBroke = true;
    Player()->transform().SetPosition({0, 0, 0});
    slider->SetValue(1000);  // (a value set meanwhile by anything else stays)
    std::string frozen = ui()->TimerText->text;
    Frames(60);
    EXPECT_EQ(ui()->TimerText->text, frozen);
    EXPECT_FLOAT_EQ(slider->value(), 1000.0f);
}

// Without the on-screen controls the display never starts (and shows nothing stale).
TEST_F(UiControllerTest, WaitsForTheControls) {
    Enter({.truck = false, .levelCamera = false});
    Frames(30);
    EXPECT_FALSE(ui()->started());
    EXPECT_EQ(ui()->TimerText->text, "0:0.00");
}

// The distance display takes no touches: a finger cannot set the distance score.
TEST_F(UiControllerTest, DistanceSliderIgnoresTouches) {
    Enter({.truck = false, .playerAt = {100, 0, 0}});
    Frames(3);
    Slider* slider = ui()->DistanceSlider.get();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    auto* rt = slider->sceneObject().GetComponent<UiRect>();
    Rect r = rt->screenRect();
    InputSystem& input = InputSystem::Get();
    input.QueueTouch(0, PointerPhase::Down, {r.x + r.width * 0.9f, r.y + r.height * 0.5f});
    Frames(1);
    input.QueueTouch(0, PointerPhase::Move, {r.x + r.width * 0.95f, r.y + r.height * 0.5f});
    Frames(1);
    input.QueueTouch(0, PointerPhase::Up, {r.x + r.width * 0.95f, r.y + r.height * 0.5f});
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
}

// The driving controls are held 20 canvas units above the bottom edge, and hidden with the
// pause button and the distance display when the run ends.
TEST_F(UiControllerTest, PlacesAndHidesTheControls) {
    Enter({.truck = false});
    Frames(3);
    SceneObject* controller = ui()->Controller.get();
    ASSERT_NE(controller, nullptr);
    auto* rt = controller->GetComponent<UiRect>();
    rt->SetAnchoredPosition({15, 300});
    Frames(1);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 15.0f);
    EXPECT_TRUE(ui()->PauseBtn->activeInHierarchy());
    gm()->StartDead();
    EXPECT_FALSE(controller->activeSelf());
    EXPECT_FALSE(ui()->PauseBtn->activeSelf());
    EXPECT_FALSE(ui()->Distance->activeSelf());
    EXPECT_TRUE(ui()->CrashedBtn->activeSelf());
    EXPECT_FALSE(ui()->FinishBtn->activeSelf());
}

// The last level offers retry and menu only, once it is completed.
TEST_F(UiControllerTest, FinishButtonsOfTheLastLevel) {
    struct Case {
        int buildIndex;
        int levelCompleted;
        bool completedBtn;
    };
    for (Case c : {Case{10, 10, true}, Case{9, 9, false}, Case{10, 3, false}}) {
        SCOPED_TRACE(::testing::Message() << c.buildIndex << " " << c.levelCompleted);
        Prefs::SetStore(MakeMemoryPrefsStore());
        Enter({.truck = false, .buildIndex = c.buildIndex, .build = [c](LevelUi& ui) {
                   ui.gameManager->LevelCompleted = c.levelCompleted;
                   ui.gameManager->NextLevelUnlock = 0;
               }});
        Frames(3);
        gm()->Finish();
        Frames(125);
        EXPECT_EQ(ui()->Title->text, "LEVEL COMPLETED");
        EXPECT_EQ(ui()->CompletedBtn->activeSelf(), c.completedBtn);
        EXPECT_EQ(ui()->FinishBtn->activeSelf(), !c.completedBtn);
        EXPECT_FALSE(ui()->CrashedBtn->activeSelf());
    }
}

// Each counted flip pops the award up for 5 s with its count and sound; an earlier close
// sequence is not cancelled by a later flip.
TEST_F(UiControllerTest, StuntAward) {
    save::keys::SfxVolume.Set(0.8f);
    Enter({.truck = false});
    Frames(3);
    UiController* u = ui();
    car()->backFlipTemp = 2;
    u->BFlip = true;
    u->FFlip = false;
    u->ShowStuntAward();
    EXPECT_TRUE(u->StuntAward->activeSelf());
    EXPECT_EQ(u->StuntType->text, "BACKFLIP +");
    EXPECT_EQ(u->StuntScore->text, "2");
    ASSERT_NE(LastPlay("stunt"), nullptr);
    EXPECT_FLOAT_EQ(u->StuntSound->volume, 0.8f);
    Frames(180);  // 3 s
    car()->frontFlipTemp = 1;
    u->BFlip = false;
    u->FFlip = true;
    u->ShowStuntAward();
    EXPECT_EQ(u->StuntType->text, "FRONTFLIP +");
    EXPECT_EQ(u->StuntScore->text, "1");
    Frames(125);  // the first award's close sequence hides the second one's pop-up
    EXPECT_FALSE(u->StuntAward->activeSelf());
    EXPECT_EQ(Plays("stunt"), 2);
}

}  // namespace
}  // namespace gpr::testing

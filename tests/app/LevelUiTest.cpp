#include "app/content/LevelUi.h"

#include <climits>

#include "app/content/TerrainContent.h"
#include "app/replay/RunActions.h"
#include "level/ControlsHint.h"
#include "level/LevelFixture.h"
#include "level/LevelViews.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSprites.h"
#include "platform/ui/UiViewManager.h"
#include "services/InGameService.h"

namespace gpr::testing {
namespace {

// Keeps the pause actions the run takes, as a recorder sees them.
class PauseActionLog : public RunObserver {
  public:
    std::vector<RunAction> taken;
    void OnRunAction(const TakenAction& a) override {
        if (a.action == RunAction::Pausing || a.action == RunAction::Resume)
            taken.push_back(a.action);
    }
    void OnLevelBuilding(int, int, const std::string&) override {}
};

class LevelUiTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        RegisterExitScenes();
    }
    // Taps the active button of that name (under parent when given) as a finger would.
    void Tap(const char* name, SceneObject* parent = nullptr) {
        SceneObject* go = nullptr;
        if (parent != nullptr) {
            for (Button* b : parent->GetComponentsInChildren<Button>()) {
                if (b->sceneObject().name == name)
                    go = &b->sceneObject();
            }
        } else {
            go = SceneObject::Find(name);
        }
        ASSERT_NE(go, nullptr) << name;
        Vector2 at = go->GetComponent<UiRect>()->screenRect().center();
        InputSystem& input = InputSystem::Get();
        input.QueueTouch(7, PointerPhase::Down, at);
        Frames(1);
        input.QueueTouch(7, PointerPhase::Up, at);
        Frames(1);
    }
    bool Shown(const char* view) const {
        return UiViewManager::IsViewVisible(kLevelViewCategory, view);
    }
};

// One of each level component, the two views hidden, the panels' fields wired.
TEST_F(LevelUiTest, BuildsTheLevelsInterface) {
    Enter({});
    EXPECT_EQ(FindAll<GameManager>().size(), 1u);
    EXPECT_EQ(FindAll<UiController>().size(), 1u);
    EXPECT_EQ(FindAll<Pause>().size(), 1u);
    EXPECT_EQ(FindAll<SettingsLoader>().size(), 1u);
    EXPECT_EQ(FindAll<InGameService>().size(), 1u);
    ASSERT_NE(UiViewManager::FindView(kLevelViewCategory, kEndView), nullptr);
    ASSERT_NE(UiViewManager::FindView(kLevelViewCategory, kPauseView), nullptr);
    EXPECT_FALSE(Shown(kEndView));
    EXPECT_FALSE(Shown(kPauseView));
    UiController* u = ui();
    for (const Ref<Text>* t : {&u->Title, &u->DistanceScoreEnd, &u->TimeBonusEnd, &u->TotalScoreEnd,
                               &u->BackflipPoint, &u->FrontflipPoint, &u->StuntBonusEnd,
                               &u->FinishedTime, &u->TimerText, &u->StuntScore, &u->StuntType})
        EXPECT_TRUE(*t);
    for (const Ref<SceneObject>* g : {&u->HighestScoreStamp, &u->TimeStamp, &u->CrashedBtn,
                                      &u->FinishBtn, &u->CompletedBtn, &u->StuntAward}) {
        ASSERT_TRUE(*g);
        EXPECT_FALSE((*g)->activeSelf());
    }
    Pause* p = pause();
    EXPECT_TRUE(p->SettingMen && p->SoundState && p->MusicState && p->btnMusic && p->btnSfx);
    EXPECT_FALSE(p->SettingMen->activeSelf());
    EXPECT_EQ(p->menuLevelName, "MainMenu");
    EXPECT_TRUE(gm()->coinSound && gm()->BoomFinish && gm()->lostSound && gm()->winSound &&
                gm()->ExplodeSound);
    EXPECT_EQ(FindSingle<SettingsLoader>()->coinAudio, gm()->coinSound);
}

// The controls a player uses: the pause button (tap or P), the pause view's buttons, the
// settings panel, and the end panel's buttons.
TEST_F(LevelUiTest, ButtonsInvokeTheirActions) {
    save::keys::SfxVolume.Set(0.8f);
    Enter({});
    Frames(30);
    Tap(kPauseButton);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(20);
    EXPECT_TRUE(Shown(kPauseView));
    Tap("ResumeButton");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Frames(20);
    EXPECT_FALSE(Shown(kPauseView));

    InputSystem::Get().QueueKey(KeyCode::P, true);
    Frames(1);
    InputSystem::Get().QueueKey(KeyCode::P, false);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Frames(20);
    Tap("SettingsButton");
    EXPECT_TRUE(pause()->SettingMen->activeSelf());
    Frames(1);
    Tap("SfxToggle");
    EXPECT_FLOAT_EQ(save::keys::SfxVolume.Get(), 0.0f);
    EXPECT_EQ(pause()->SoundState->text, "Off");
    Tap("DoneButton");
    EXPECT_FALSE(pause()->SettingMen->activeSelf());
    Frames(1);
    Tap("GiveUpButton");
    EXPECT_TRUE(gm()->isDead);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Frames(80);
    EXPECT_TRUE(Shown(kEndView));
    EXPECT_FALSE(ui()->PauseBtn->activeSelf());
    // A crash has no time to show, yet its row is not left blank.
    EXPECT_EQ(ui()->FinishedTime->text, "-");
    int before = builds;
    Tap("RetryButton", ui()->CrashedBtn.get());
    Frames(3);
    EXPECT_GT(builds, before);
    EXPECT_FALSE(gm()->isDead);
}

// The pause view covers the pause button, yet its keys (P, Esc, a controller's Start) reach it:
// while paused they resume as RESUME does (the same action, as a recorder sees it); otherwise
// they pause.
TEST_F(LevelUiTest, PauseKeysResumeFromThePauseView) {
    auto& log = engine.GetOrAddSystem<PauseActionLog>();
    for (KeyCode key : {KeyCode::P, KeyCode::Escape, KeyCode::GamepadStart}) {
        log.taken.clear();
        Enter({});
        Frames(30);
        Tap(kPauseButton);
        Frames(20);
        ASSERT_TRUE(Shown(kPauseView));
        ASSERT_EQ(Time::timeScale(), 0.0f);
        auto press = [&] {
            InputSystem::Get().QueueKey(key, true);
            Frames(1);
            InputSystem::Get().QueueKey(key, false);
            Frames(1);
        };
        press();
        EXPECT_EQ(Time::timeScale(), 1.0f) << static_cast<int>(key);
        EXPECT_FALSE(Shown(kPauseView)) << static_cast<int>(key);
        EXPECT_FALSE(AudioListener::pause()) << static_cast<int>(key);
        Frames(20);
        press();
        EXPECT_EQ(Time::timeScale(), 0.0f) << static_cast<int>(key);
        EXPECT_TRUE(Shown(kPauseView)) << static_cast<int>(key);
        Frames(20);
        // From the settings panel as well, and the next pause opens on the pause panel.
        Tap("SettingsButton");
        ASSERT_TRUE(pause()->SettingMen->activeSelf());
        press();
        EXPECT_EQ(Time::timeScale(), 1.0f) << static_cast<int>(key);
        EXPECT_FALSE(Shown(kPauseView)) << static_cast<int>(key);
        EXPECT_FALSE(pause()->SettingMen->activeSelf()) << static_cast<int>(key);
        const std::vector<RunAction> expected{RunAction::Pausing, RunAction::Resume,
                                              RunAction::Pausing, RunAction::Resume};
        EXPECT_EQ(log.taken, expected) << static_cast<int>(key);
    }
}

// Leaving the game (the window loses focus or is minimised, the page is hidden) pauses a
// running level through the pause action, so a recorder keeps it; a leave shorter than a
// frame too. Coming back shows the pause view, never a running truck. An ended run is left
// alone, and so is the sandbox, which has nothing to pause.
TEST_F(LevelUiTest, LeavingTheGamePausesARunningLevel) {
    auto& log = engine.GetOrAddSystem<PauseActionLog>();
    Enter({});
    Frames(30);
    // Esc belongs to the level while it runs: it pauses rather than closing the window.
    EXPECT_TRUE(Application::escapeClaimed());
    Application::SetInBackground(true);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(AudioListener::pause());
    Frames(20);
    Application::SetInBackground(false);
    Frames(20);
    EXPECT_TRUE(Shown(kPauseView));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(log.taken, std::vector<RunAction>{RunAction::Pausing}) << "paused once";
    Tap("ResumeButton");
    ASSERT_EQ(Time::timeScale(), 1.0f);

    Application::SetInBackground(true);
    Application::SetInBackground(false);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "a blip between two frames";
    Frames(20);
    Tap("ResumeButton");
    ASSERT_EQ(Time::timeScale(), 1.0f);

    Tap(kPauseButton);
    Frames(20);
    Tap("GiveUpButton");
    Frames(80);
    ASSERT_TRUE(Shown(kEndView));
    EXPECT_TRUE(Application::escapeClaimed()) << "Esc over the end panel quits nothing";
    log.taken.clear();
    Application::SetInBackground(true);
    Frames(5);
    Application::SetInBackground(false);
    Frames(5);
    EXPECT_FALSE(Shown(kPauseView)) << "nothing to pause over the end panel";
    EXPECT_TRUE(log.taken.empty());
}

// The settings panel opens over the pause panel and hides it whole: nothing of the pause
// panel (its title, its buttons) shows through or around it.
TEST_F(LevelUiTest, TheSettingsPanelCoversThePausePanel) {
    Enter({});
    Frames(30);
    Tap(kPauseButton);
    Frames(20);
    Tap("SettingsButton");
    Frames(1);
    SceneObject* pausePanel = SceneObject::Find("PausePanel");
    ASSERT_NE(pausePanel, nullptr);
    ASSERT_TRUE(pause()->SettingMen->activeInHierarchy());
    const Rect under = pausePanel->GetComponent<UiRect>()->screenRect();
    const Rect over = pause()->SettingMen->GetComponent<UiRect>()->screenRect();
    EXPECT_LE(over.x, under.x);
    EXPECT_LE(over.y, under.y);
    EXPECT_GE(over.x + over.width, under.x + under.width);
    EXPECT_GE(over.y + over.height, under.y + under.height);
    EXPECT_EQ(pause()->SettingMen->GetComponent<Image>()->color.a, 1.0f);
}

// On an upright phone and on a 4:3 screen the top row keeps apart: the timer, the run's coins
// beside it, the distance bar and the pause button.
TEST_F(LevelUiTest, TheTopRowKeepsApartOnOtherScreenShapes) {
    for (const auto& [w, h] : {std::pair{720, 1280}, std::pair{800, 600}}) {
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(w, h);
        Enter({});
        Frames(30);
        ASSERT_TRUE(ui()->TimerText && ui()->Distance && ui()->PauseBtn);
        ASSERT_TRUE(ui()->CoinsText);
        const Rect timer = ui()->TimerText->uiRect()->screenRect();
        const Rect coins = ui()->CoinsText->uiRect()->screenRect();
        const Rect bar = ui()->Distance->GetComponent<UiRect>()->screenRect();
        const Rect pauseButton = ui()->PauseBtn->GetComponent<UiRect>()->screenRect();
        EXPECT_LE(timer.x + timer.width, coins.x) << w << "x" << h;
        EXPECT_NEAR(coins.y, timer.y, 1.0f) << "the coins stand beside the timer";
        EXPECT_LE(coins.x + coins.width, bar.x) << w << "x" << h;
        EXPECT_LE(bar.x + bar.width, pauseButton.x) << w << "x" << h;
    }
    engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
}

// The frame-time overlay (F3) leaves every running widget of a level in view, on wide, 4:3
// and upright screens: the top row, the driving buttons and the stunt award.
TEST_F(LevelUiTest, TheFrameTimeOverlayCoversNoLevelWidget) {
    RenderSystem& render = engine.GetOrAddSystem<RenderSystem>();
    for (const auto& [w, h] :
         {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{800, 600}, std::pair{720, 1280}}) {
        render.SetScreenSize(w, h);
        render.showFrameStats = true;
        Enter({});
        Frames(30);
        ASSERT_TRUE(ui()->StuntAward);
        ui()->StuntAward->SetActive(true);
        Frames(1);
        const Rect panel = render.frameStatsRect();
        ASSERT_GT(panel.width, 0.0f) << w << "x" << h;
        ASSERT_GT(panel.height, 0.0f) << w << "x" << h;
        EXPECT_GE(panel.x, 0.0f);
        EXPECT_GE(panel.y, 0.0f);
        EXPECT_LE(panel.x + panel.width, static_cast<float>(w));
        EXPECT_LE(panel.y + panel.height, static_cast<float>(h));
        for (const char* name : {"Timer", kRunCoinsText, kDistanceDisplay, kPauseButton, kGasButton,
                                 kBrakeButton, kTiltLeftButton, kTiltRightButton, "StuntAward"}) {
            SceneObject* go = SceneObject::Find(name);
            ASSERT_NE(go, nullptr) << name;
            const Rect r = go->GetComponent<UiRect>()->screenRect();
            const bool apart = r.x + r.width <= panel.x || panel.x + panel.width <= r.x ||
                               r.y + r.height <= panel.y || panel.y + panel.height <= r.y;
            EXPECT_TRUE(apart) << name << " at " << w << "x" << h << ": " << r.x << "," << r.y
                               << " " << r.width << "x" << r.height << " under " << panel.x << ","
                               << panel.y << " " << panel.width << "x" << panel.height;
        }
    }
    render.showFrameStats = false;
    render.SetScreenSize(1280, 720);
}

// A flip's award pops in, bigger for a moment, and its arrow turns the way the flip went.
TEST_F(LevelUiTest, TheStuntAwardPopsInAndTurnsTheWayTheFlipWent) {
    Enter({});
    Frames(2);
    struct Case {
        bool back;
        UiIcon icon;
    };
    for (Case c : {Case{true, UiIcon::RotateLeft}, Case{false, UiIcon::RotateRight}}) {
        ui()->StuntAward->SetActive(false);
        ui()->BFlip = c.back;
        ui()->FFlip = !c.back;
        ui()->ShowStuntAward();
        ASSERT_TRUE(ui()->StuntAward->activeSelf());
        Frames(1);
        auto* icon = SceneObject::Find("StuntIcon")->GetComponent<Image>();
        EXPECT_EQ(icon->sprite, UiSprites::Icon(c.icon, 96));
        Transform& award = ui()->StuntAward->transform();
        Frames(7);  // mid-pop
        EXPECT_GT(award.localScale().x, 1.05f);
        Frames(20);
        EXPECT_FLOAT_EQ(award.localScale().x, 1.0f);
        EXPECT_EQ(ui()->StuntType->font, kBoldFont);
    }
}

// The run's coins count up beside the timer while it lasts and show on the end panel after it,
// as much as went into the wallet.
TEST_F(LevelUiTest, TheRunsCoinsShowBesideTheTimerAndOnTheEndPanel) {
    RegisterTerrainContent(engine);
    save::keys::Coins.Set(1000);
    Enter({.build = [this](LevelUi&) {
        for (float x : {0.3f, 1.0f, 60.0f})
            Instantiate(*engine.FindTemplate("Coin"), {x, 1.3f, 0});
    }});
    Frames(3);
    ASSERT_TRUE(ui()->CoinsText && ui()->CoinsEnd);
    EXPECT_EQ(ui()->CoinsText->sceneObject().name, kRunCoinsText);
    EXPECT_EQ(ui()->CoinsText->text, "200");
    gm()->StartDead();
    Frames(90);
    ASSERT_TRUE(Shown(kEndView));
    EXPECT_EQ(ui()->CoinsEnd->text, "+200");
    EXPECT_EQ(save::keys::Coins.Get(), 1200);
}

// Level 1 shows how to drive over the play field until the truck is on its way, once: seen
// through, it is stored and never shown again; it takes no touch from the driving buttons.
TEST_F(LevelUiTest, TheControlsHintShowsOnceAndTakesNoTouches) {
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        Enter({.doubleLoad = true});
        Frames(30);  // the driving buttons take touches after 0.3 s
        auto* hint = FindSingle<ControlsHint>();
        ASSERT_NE(hint, nullptr);
        ASSERT_TRUE(hint->hint);
        EXPECT_EQ(hint->showing(), entry == 0);
        EXPECT_EQ(hint->hint->activeSelf(), entry == 0);
        if (entry == 0) {
            EXPECT_FALSE(save::keys::ControlsHint.Exists());
            // The gas button drives through the hint.
            SceneObject* gas = SceneObject::Find(kGasButton);
            ASSERT_NE(gas, nullptr);
            InputSystem::Get().QueueTouch(3, PointerPhase::Down,
                                          gas->GetComponent<UiRect>()->screenRect().center());
            Frames(2);
            EXPECT_EQ(car()->HoriTempValue(), 2.0f);
            InputSystem::Get().QueueTouch(3, PointerPhase::Up,
                                          gas->GetComponent<UiRect>()->screenRect().center());
            Frames(static_cast<int>(hint->showFor * 60));
            EXPECT_FALSE(hint->showing());
            EXPECT_FALSE(hint->hint->activeSelf());
        }
        EXPECT_EQ(save::keys::ControlsHint.Get(), save::kHintShown);
    }
}

TEST_F(LevelUiTest, FinishPanelGoesOnToTheNextLevel) {
    Enter({});
    Frames(30);
    gm()->Finish();
    Frames(150);
    ASSERT_TRUE(Shown(kEndView));
    ASSERT_TRUE(ui()->FinishBtn->activeSelf());
    Tap("NextLevelButton", ui()->FinishBtn.get());
    Frames(2);
    EXPECT_NE(SceneObject::Find("NextMarker"), nullptr);
}

// Whatever the store holds (wrong kinds, out-of-range numbers), the level is entered, played
// and scored as the keys' readers say, without a crash.
TEST_F(LevelUiTest, BadStoredValuesArePlayedThrough) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"wrong kinds",
         [] {
             Prefs::SetString("CarID", "two");
             Prefs::SetFloat("Loaded", 3.0f);
             Prefs::SetFloat("Level_3", 2.0f);
             Prefs::SetString("Level_4", "1");
             Prefs::SetFloat("HighScore3", 9999.5f);
             Prefs::SetString("StuntPoint", "lots");
             Prefs::SetFloat("Coins", 10.5f);
             Prefs::SetString("SfxVolume", "loud");
             Prefs::SetInt("MusicVolume", 1);
             Prefs::SetFloat("CoinAudio", 3.0f);
             Prefs::SetString("RaceScore", "many");
         },
         [this] {
             EXPECT_EQ(builds, 2);  // a float "Loaded" is not 3: the double load runs
             EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedPlaying);
             EXPECT_EQ(save::keys::LevelProgress(3).Get(), save::kCompleted);
             EXPECT_EQ(save::keys::LevelProgress(4).Get(), save::kUnlocked);
             int total = ui()->totalScore();
             EXPECT_GT(total, 0);
             EXPECT_EQ(save::keys::HighScore(3).Get(), total);  // 0 was stored: a record
             EXPECT_TRUE(ui()->HighestScoreStamp->activeSelf());
             EXPECT_EQ(save::keys::RaceScore.Get(), total);
             EXPECT_EQ(save::keys::StuntPoint.Get(), 0);
             EXPECT_FLOAT_EQ(gm()->coinSound->volume, 0.0f);
             // A value of another kind reads as 0: both toggles start off.
             EXPECT_FALSE(pause()->sfxOn);
             EXPECT_FALSE(pause()->musicOn);
         }},
        {"out of range",
         [] {
             save::keys::CarID.Set(INT_MAX);
             for (int car = 1; car < save::kRegisteredCars; ++car)
                 save::keys::CarOwned(car).Set(save::kOwned);
             save::keys::Loaded.Set(-7);
             save::keys::LevelProgress(3).Set(-2);
             save::keys::LevelProgress(4).Set(5);
             for (int n = 1; n <= save::kLevelCount; ++n)
                 save::keys::HighScore(n).Set(INT_MAX);
             save::keys::StuntPoint.Set(INT_MAX);
             save::keys::Coins.Set(INT_MIN);
             save::keys::SfxVolume.Set(1e30f);
             save::keys::MusicVolume.Set(-1.0f);
             save::keys::CoinAudio.Set(-3);
         },
         [this] {
             EXPECT_EQ(builds, 2);
             EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedPlaying);
             EXPECT_EQ(save::keys::LevelProgress(3).Get(), save::kCompleted);
             EXPECT_EQ(save::keys::LevelProgress(4).Get(), 5);  // only a locked level unlocks
             EXPECT_EQ(save::keys::HighScore(3).Get(), INT_MAX);
             EXPECT_FALSE(ui()->HighestScoreStamp->activeSelf());
             EXPECT_EQ(save::keys::RaceScore.Get(), INT_MAX);
             EXPECT_EQ(save::keys::StuntPoint.Get(), INT_MAX);
             EXPECT_LE(save::keys::Coins.Get(), INT_MIN + 1000);
             EXPECT_TRUE(pause()->sfxOn);  // neither 0 nor 0.8: the configured state
             EXPECT_TRUE(pause()->musicOn);
         }},
        {"negative car", [] { save::keys::CarID.Set(-1); },
         [] { EXPECT_EQ(save::keys::LevelProgress(3).Get(), save::kCompleted); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetStore(MakeMemoryPrefsStore());
        builds = 0;
        c.fill();
        Enter({.doubleLoad = true, .build = [](LevelUi& ui) {
                   ui.gameManager->LevelCompleted = 3;
                   ui.gameManager->NextLevelUnlock = 4;
                   Zone("Finish", {14, 5}, {1, 10});
               }});
        ASSERT_TRUE(RunUntil(
            [&] {
                if (car() != nullptr)
                    car()->Acceleration();
                return gm()->isFinish || gm()->isDead;
            },
            900));
        Frames(150);
        // The stored car is held inside the list, as the menu's chooser holds it: above it the
        // last car drives (owned here), below it (or not a number) car 0.
        const CarSpec& driven =
            save::keys::CarID.Get() == INT_MAX ? carFiles.back() : carFiles.front();
        EXPECT_EQ(car()->transform().parent()->sceneObject().name, driven.name + "(Clone)");
        EXPECT_TRUE(gm()->isFinish);
        EXPECT_TRUE(UiViewManager::IsViewVisible(kLevelViewCategory, kEndView));
        c.check();
    }
}

}  // namespace
}  // namespace gpr::testing

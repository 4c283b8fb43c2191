#include "level/Pause.h"

#include "LevelFixture.h"
#include "level/LevelViews.h"
#include "level/Tags.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Sprite.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiViewManager.h"

namespace gpr::testing {
namespace {

class PauseTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        RegisterExitScenes();
    }
    void TearDown() override {
        AudioListener::SetPause(false);
        LevelFixture::TearDown();
    }
    bool PauseViewShown() const {
        return UiViewManager::IsViewVisible(kLevelViewCategory, kPauseView);
    }
};

TEST_F(PauseTest, PausingFreezesTheLevelAndResumeRestoresIt) {
    Enter({});
    Frames(5);
    auto* follow = FindSingle<SmoothFollow2D>();
    follow->shakeDuration = 0.4f;
    pause()->Pausing();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FLOAT_EQ(follow->shakeDuration, 0.0f);
    Frames(20);  // the view animates in unscaled time
    EXPECT_TRUE(PauseViewShown());
    float t = Time::time();
    Frames(30);
    EXPECT_FLOAT_EQ(Time::time(), t);
    pause()->Resume();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
    Frames(20);
    EXPECT_FALSE(PauseViewShown());
}

// Resuming inside a slow-motion zone goes back to slow motion, not to normal time; a level
// without a slow-motion component resumes at 1.
TEST_F(PauseTest, ResumeIntoSlowMotion) {
    struct Case {
        bool truck;
        bool inZone;
        float scale;
    };
    for (Case c : {Case{true, true, 0.2f}, Case{true, false, 1.0f}, Case{false, false, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << c.truck << c.inZone);
        Enter({.truck = c.truck, .build = [&](LevelUi&) {
                   if (c.inZone)
                       Zone("Slow", {0, 1.5f}, {30, 4});
               }});
        Frames(3);
        if (c.inZone) {
            EXPECT_TRUE(FindSingle<SlowMotion>()->enter);
            EXPECT_FLOAT_EQ(Time::timeScale(), 0.2f);
        }
        pause()->Pausing();
        Frames(10);
        pause()->Resume();
        EXPECT_FLOAT_EQ(Time::timeScale(), c.scale);
        EXPECT_FALSE(AudioListener::pause());
    }
}

// Leaving or giving up from the paused state leaves the game running: time scale 1 and the
// listener playing.
TEST_F(PauseTest, LeavingFromThePausedStateRestoresTimeAndSound) {
    struct Case {
        const char* name;
        void (Pause::*action)();
        const char* lands;  // object that tells which scene loaded, or null: the level stays
    };
    const Case cases[] = {{"Retry", &Pause::Retry, "UiController"},
                          {"Exit", &Pause::Exit, "MenuMarker"},
                          {"EndGame", &Pause::EndGame, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Enter({});
        Frames(5);
        pause()->Pausing();
        Frames(5);
        int before = builds;
        (pause()->*c.action)();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(AudioListener::pause());
        Frames(2);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(AudioListener::pause());
        if (c.lands != nullptr) {
            EXPECT_NE(SceneObject::Find(c.lands), nullptr);
        }
        if (std::string(c.name) == "Retry") {
            EXPECT_GT(builds, before);
        }
        if (std::string(c.name) == "EndGame") {
            EXPECT_TRUE(gm()->isDead);
            Frames(20);
            EXPECT_FALSE(PauseViewShown());
            Frames(60);
            EXPECT_TRUE(UiViewManager::IsViewVisible(kLevelViewCategory, kEndView));
            EXPECT_EQ(ui()->Title->text, "CRASHED");
        }
    }
}

// Giving up after the run has ended starts no second crash sequence, but still hides the
// pause view and restores time and sound.
TEST_F(PauseTest, EndGameAfterTheEnd) {
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished);
        Enter({});
        Frames(5);
        if (finished)
            gm()->Finish();
        else
            gm()->StartDead();
        Frames(150);
        int lost = Plays("lost");
        pause()->Pausing();
        Frames(20);
        pause()->EndGame();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(AudioListener::pause());
        Frames(90);
        EXPECT_FALSE(PauseViewShown());
        EXPECT_EQ(Plays("lost"), lost);
        EXPECT_EQ(ui()->Title->text, finished ? "LEVEL COMPLETED" : "CRASHED");
        audio->ClearPlays();
    }
}

// Leaving in the 2 s between the finish and its panel (retry, menu) keeps the run's score,
// flips and race total as well as the progress.
TEST_F(PauseTest, LeavingBeforeTheFinishPanelKeepsTheScore) {
    const struct Case {
        const char* name;
        void (Pause::*action)();
    } cases[] = {{"Retry", &Pause::Retry}, {"Exit", &Pause::Exit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::SetStore(MakeMemoryPrefsStore());
        save::keys::StuntPoint.Set(10);
        Enter({.truck = false, .playerAt = {0, 0, 0}});
        Frames(2);
        ASSERT_TRUE(ui()->started());
        SceneObject::FindFirstWithTag(kPlayerTag)->transform().SetPosition({1501, 0, 0});
        car()->backFlipTemp = 2;
        car()->frontFlipTemp = 1;
        Frames(3);
        gm()->Finish();
        Frames(30);  // half a second: the panel is still to come
        ASSERT_FALSE(UiViewManager::IsViewVisible(kLevelViewCategory, kEndView));
        pause()->Pausing();
        (pause()->*c.action)();
        Frames(3);
        ASSERT_TRUE(gm() == nullptr || !gm()->isFinish);  // the level was left
        // D = 1501, T = clamp(750 - 2 x 0, 0, 1501): 2251.
        EXPECT_EQ(save::keys::HighScore(1).Get(), 2251);
        EXPECT_EQ(save::keys::RaceScore.Get(), 2251);
        EXPECT_EQ(save::keys::StuntPoint.Get(), 13);
        EXPECT_EQ(save::keys::LevelProgress(1).Get(), save::kCompleted);
        EXPECT_EQ(save::keys::LevelProgress(2).Get(), save::kUnlocked);
    }
}

// The next level loads asynchronously by build index; time scale and listener pause stay.
TEST_F(PauseTest, NextLevelLeavesTimeAndSoundAsTheyAre) {
    Enter({});
    Frames(5);
    Time::SetTimeScale(0.0f);
    AudioListener::SetPause(true);
    pause()->NextLevel();
    Frames(1);
    EXPECT_EQ(SceneObject::Find("NextMarker"), nullptr);  // async: a frame later
    Frames(1);
    EXPECT_NE(SceneObject::Find("NextMarker"), nullptr);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(AudioListener::pause());
}

// The toggles start from the stored volumes by exact comparison (a stored 0.8f counts as
// on); any other value leaves the configured state. Pressing them stores 0 / 0.8 and 0 / 1.
TEST_F(PauseTest, TogglesStartFromTheStoredVolumes) {
    struct Case {
        float stored;  // both volumes
        bool configured;
        bool sfxOn;
        bool musicOn;
    };
    const Case cases[] = {
        {0.8f, false, true, false},  // 0.8 is effects on; music is on only at 1.0
        {1.0f, false, false, true},  {0.0f, true, false, false},      {0.5f, true, true, true},
        {0.5f, false, false, false}, {0.80001f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.stored << " configured " << c.configured);
        save::keys::SfxVolume.Set(c.stored);
        save::keys::MusicVolume.Set(c.stored);
        Enter({.build = [&](LevelUi& ui) {
            ui.pause->sfxOn = c.configured;
            ui.pause->musicOn = c.configured;
        }});
        Frames(1);
        Pause* p = pause();
        EXPECT_EQ(p->sfxOn, c.sfxOn);
        EXPECT_EQ(p->musicOn, c.musicOn);
        EXPECT_EQ(p->SoundState->text, c.sfxOn ? "On" : "Off");
        EXPECT_EQ(p->MusicState->text, c.musicOn ? "On" : "Off");
        EXPECT_EQ(p->btnSfx->image()->sprite, c.sfxOn ? p->btnSfxOn : p->btnSfxOff);
        EXPECT_EQ(p->btnMusic->image()->sprite, c.musicOn ? p->btnMusicOn : p->btnMusicOff);
        // The players keep using the stored number until a toggle is pressed.
        EXPECT_FLOAT_EQ(save::keys::SfxVolume.Get(), c.stored);
        p->SetSfxOn();
        p->SetMusicOn();
        EXPECT_FLOAT_EQ(save::keys::SfxVolume.Get(), c.sfxOn ? 0.0f : 0.8f);
        EXPECT_FLOAT_EQ(save::keys::MusicVolume.Get(), c.musicOn ? 0.0f : 1.0f);
        Frames(1);
        EXPECT_EQ(p->SoundState->text, c.sfxOn ? "Off" : "On");
        EXPECT_EQ(p->MusicState->text, c.musicOn ? "Off" : "On");
        p->SetSfxOn();
        EXPECT_FLOAT_EQ(save::keys::SfxVolume.Get(), c.sfxOn ? 0.8f : 0.0f);
    }
}

// A toggle pressed while paused stores at once.
TEST_F(PauseTest, ToggleWhilePausedStoresAtOnce) {
    save::keys::MusicVolume.Set(1.0f);
    Enter({});
    pause()->Pausing();
    pause()->settingMenu();
    EXPECT_TRUE(pause()->SettingMen->activeSelf());
    pause()->SetMusicOn();
    EXPECT_FLOAT_EQ(save::keys::MusicVolume.Get(), 0.0f);
    pause()->settingDone();
    EXPECT_FALSE(pause()->SettingMen->activeSelf());
}

}  // namespace
}  // namespace gpr::testing

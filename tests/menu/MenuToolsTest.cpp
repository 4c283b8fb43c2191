/*
 * Tests what a start of the menu scene does to the stored preferences, the music players, the time
 * scale and the sound pause, and how the settings toggles and link buttons act. The fixture
 * registers scenes but loads none, so its component pointers are null until a test loads "Menu".
 * Start and per-frame work shows after Frames(), while the toggles write to the store at once. Two
 * settings tests skip the scene and put the view straight on the base fixture's canvas.
 */
#include "menu/MenuTools.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include <optional>
#include <string>

#include "MenuFixture.h"
#include "level/SettingsLoader.h"
#include "menu/MenuConfig.h"
#include "menu/SettingsMenu.h"
#include "menu/UIScript.h"
#include "platform/app/Application.h"
#include "platform/assets/TempFolder.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSprites.h"
#include "save/PrefKeys.h"

namespace gpr::testing {
namespace {

std::shared_ptr<ObjectTemplate> Player(const char* name) {
    auto t = std::make_shared<ObjectTemplate>();
    t->name = name;
    t->build = [](SceneObject& root) { root.AddComponent<AudioSource>()->playOnCreate = false; };
    return t;
}

// A menu scene holding MenuTools and a settings view.
class MenuToolsTest : public MenuTest {
  protected:
    MenuToolsTest() {
        engine.RegisterTemplate(Player("MenuMusic"));
        // The builder runs at each load of "Menu", not here, and overwrites both pointers. After a
        // second load, settings is the new view, so its flags come from the store and not from
        // what the old view remembered.
        engine.RegisterScene("Menu", 0, [this](Scene&) {
            tools = SceneObject::Create("Tools")->AddComponent<MenuTools>();
            tools->manuMusic = engine.FindTemplate("MenuMusic");
            SceneObject& view =
                CreateUiObject("Settings", CreateCanvas("C")->sceneObject())->sceneObject();
            settings = view.AddComponent<SettingsMenu>();
        });
        engine.RegisterScene("Level", 1, [](Scene&) {});
    }
    // Counts over all objects because a lookup by name returns a single object and would not
    // reveal a second player.
    int MenuPlayers() {
        int n = 0;
        for (SceneObject* go : engine.AllObjects())
            n += go->name == kMenuMusicObject ? 1 : 0;
        return n;
    }

    MenuTools* tools = nullptr;
    SettingsMenu* settings = nullptr;
};

TEST_F(MenuToolsTest, FirstRunDefaultsAreWrittenOnceAndKeptAfterTheToggles) {
    engine.LoadSceneNow("Menu");
    Frames();
    EXPECT_EQ(save::keys::FirstRun.Get(), "True");
    EXPECT_EQ(save::keys::EngineVolume.Get(), 1.0f);
    EXPECT_EQ(save::keys::MusicVolume.Get(), 1.0f);
    EXPECT_EQ(save::keys::SfxVolume.Get(), 0.8f);
    EXPECT_EQ(save::keys::ShowDistance.Get(), 3);
    EXPECT_EQ(save::keys::CoinAudio.Get(), 3);
    // Despite its name the call toggles: music goes from 1.0 to 0, and the sound below from 0.8 to
    // 0.
    settings->SetMusicOn();
    settings->SetSfxOn();
    EXPECT_EQ(save::keys::MusicVolume.Get(), 0.0f);
    EXPECT_EQ(save::keys::SfxVolume.Get(), 0.0f);
    // A start that wrote the defaults again would bring back 1.0 and 0.8 and fail the checks
    // below.
    engine.LoadSceneNow("Menu");
    Frames();
    EXPECT_EQ(save::keys::MusicVolume.Get(), 0.0f);
    EXPECT_EQ(save::keys::SfxVolume.Get(), 0.0f);
    EXPECT_FALSE(settings->musicOn);
    EXPECT_FALSE(settings->sfxOn);
}

TEST_F(MenuToolsTest, TwoMenuStartsKeepOneMenuPlayerAtTheMusicVolume) {
    engine.LoadSceneNow("Menu");
    Frames();
    engine.LoadSceneNow("Menu");
    Frames(2);
    EXPECT_EQ(MenuPlayers(), 1);
    // Nothing is called on the player itself; it has to take the new volume from the store within
    // one frame.
    save::keys::MusicVolume.Set(0.25f);
    Frames();
    SceneObject* player = SceneObject::Find(kMenuMusicObject);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetComponent<AudioSource>()->volume, 0.25f);
}

TEST_F(MenuToolsTest, MenuStartRemovesTheLevelMusicAndUnfreezesTimeAndSound) {
    // Left from a level in slow motion or paused.
    SceneObject* levelMusic = Instantiate(*Player("LevelMusic"));
    // Without this the scene load itself could remove the object, and the test would not show that
    // the menu's start does.
    KeepAcrossLoads(levelMusic);
    Time::SetTimeScale(0.2f);
    AudioListener::SetPause(true);
    engine.LoadSceneNow("Menu");
    Frames(2);
    EXPECT_EQ(SceneObject::Find(kLevelMusicObject), nullptr);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(AudioListener::pause());
}

TEST_F(MenuToolsTest, ObjectActionsSetClearAndToggle) {
    engine.LoadSceneNow("Menu");
    SceneObject* target = SceneObject::Create("Target");
    tools->SetFalse(target);
    EXPECT_FALSE(target->activeSelf());
    tools->ToggleObject(target);
    EXPECT_TRUE(target->activeSelf());
    tools->ToggleObject(target);
    EXPECT_FALSE(target->activeSelf());
    tools->SetTrue(target);
    EXPECT_TRUE(target->activeSelf());
    tools->SetTrue(nullptr);  // a control without a target does nothing
    tools->LoadLevelAsync("Level");
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level");
}

// A stored value decides a flag when it matches exactly: 0 is off for both, 1.0 is on for music
// and 0.8 for sound. Other values keep the configured flag, so 0.5 leaves true as true, and sound
// at 1.0 leaves false as false. Absent keys turn both off.
TEST_F(MenuToolsTest, SettingsTogglesStartFromTheExactStoredValuesOnly) {
    struct Case {
        std::optional<float> music;  // nullopt: absent
        std::optional<float> sfx;
        // Where the store decides, this is the opposite of the expected flags, so a flag left
        // untouched is noticed.
        bool configured;
        bool musicOn;
        bool sfxOn;
    };
    for (const Case& c : {Case{0.0f, 0.0f, true, false, false}, Case{1.0f, 0.8f, false, true, true},
                          Case{0.5f, 0.5f, true, true, true}, Case{0.5f, 1.0f, false, false, false},
                          Case{std::nullopt, std::nullopt, true, false, false}}) {
        Prefs::SetStore(MakeMemoryPrefsStore());
        if (c.music)
            save::keys::MusicVolume.Set(*c.music);
        if (c.sfx)
            save::keys::SfxVolume.Set(*c.sfx);
        // No scene is loaded here, so there is no MenuTools whose first-run defaults could fill
        // the absent keys.
        auto* s = Ui("Settings").AddComponent<SettingsMenu>();
        s->musicOn = c.configured;
        s->sfxOn = c.configured;
        Frames();
        EXPECT_EQ(s->musicOn, c.musicOn) << c.music.value_or(-1);
        EXPECT_EQ(s->sfxOn, c.sfxOn) << c.sfx.value_or(-1);
    }
}

TEST_F(MenuToolsTest, SettingsShowTheStateOnTheButtonsAndLabels) {
    SceneObject& view = Ui("Settings");
    auto* s = view.AddComponent<SettingsMenu>();
    auto* music = Ui("Music", &view).AddComponent<Button>();
    auto* musicImage = music->sceneObject().AddComponent<Image>();
    auto* sfx = Ui("Sfx", &view).AddComponent<Button>();
    auto* sfxImage = sfx->sceneObject().AddComponent<Image>();
    s->btnMusic = music;
    s->btnSfx = sfx;
    s->MusicState = Ui("MusicState", &view).AddComponent<Text>();
    s->SoundState = Ui("SoundState", &view).AddComponent<Text>();
    s->btnMusicOn = UiSprites::Icon(UiIcon::Music);
    s->btnMusicOff = UiSprites::Icon(UiIcon::MusicOff);
    s->btnSfxOn = UiSprites::Icon(UiIcon::Sound);
    s->btnSfxOff = UiSprites::Icon(UiIcon::SoundOff);
    save::keys::MusicVolume.Set(1.0f);
    save::keys::SfxVolume.Set(0.8f);
    Frames();
    EXPECT_EQ(s->MusicState->text, "On");
    EXPECT_EQ(musicImage->sprite, s->btnMusicOn);
    s->SetMusicOn();
    Frames();
    EXPECT_EQ(s->MusicState->text, "Off");
    EXPECT_EQ(musicImage->sprite, s->btnMusicOff);
    EXPECT_EQ(s->SoundState->text, "On");
    s->SetSfxOn();
    Frames();
    EXPECT_EQ(s->SoundState->text, "Off");
    EXPECT_EQ(sfxImage->sprite, s->btnSfxOff);
    // Switching the sound back on must store 0.8 again, not 1.0, and without waiting for a frame.
    s->SetSfxOn();
    EXPECT_EQ(save::keys::SfxVolume.Get(), 0.8f);
}

// The privacy and store pages reach the platform's opener as one argument each, built from the
// configuration; without a usable configuration nothing is opened.
TEST_F(MenuToolsTest, ThePrivacyAndStorePagesOpenTheConfiguredAddresses) {
    // The opener becomes a shell script that writes its arguments into a pipe, one per line. An
    // address split into two arguments would arrive as two lines and fail the comparison.
    gpr::test::TempFolder dir;
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    // F_DUPFD picks the lowest free descriptor from 10 up, and the copy lacks the close-on-exec
    // flag set on the pipe's own ends. It therefore stays open in the script, for example as
    // /dev/fd/10.
    int writeEnd = fcntl(fds[1], F_DUPFD, 10);  // inherited by the openers
    close(fds[1]);
    ASSERT_GE(writeEnd, 10);
    dir.Write("opener",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" >/dev/fd/" + std::to_string(writeEnd) + "\n");
    std::filesystem::permissions(dir.File("opener"), std::filesystem::perms::owner_all);
    Application::SetUrlOpener(dir.File("opener"));
    engine.LoadSceneNow("Menu");
    auto* ui = SceneObject::Create("UI")->AddComponent<UIScript>();

    MenuConfig::SetCurrent(MenuConfig{});
    ui->PrivacyPolicy();
    tools->OpenGooglePlay("com.example.game");
    MenuConfig::SetCurrent(MenuConfig{"pub.example.com", "store.example.com", "com.example.game"});
    ui->PrivacyPolicy();
    tools->OpenGooglePlay("com.example.game");
    // The id must be percent-encoded, & as %26 and = as %3D, or x would become a parameter of its
    // own.
    tools->RateAPP("com.example.game&x=1");
    // Must come before the loop: read reports the end once each write end is closed, so a copy
    // still open here would block the test forever. By the same rule the loop waits for openers
    // that are still running.
    close(writeEnd);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The openers are separate processes whose writing order is not fixed, so the lines are
    // compared sorted.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "https://pub.example.com/GravelPeakRally/privacy_policy.html",
                         "https://store.example.com/store/apps/details?id=com.example.game",
                         "https://store.example.com/store/apps/details?id=com.example.game%26x%3D1",
                     }));
    MenuConfig::SetCurrent(MenuConfig{});
    Application::SetUrlOpener("xdg-open");
}

}  // namespace
}  // namespace gpr::testing

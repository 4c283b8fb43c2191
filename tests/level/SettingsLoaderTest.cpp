#include "level/SettingsLoader.h"

#include "LevelFixture.h"
#include "platform/audio/AudioSource.h"

namespace gpr::testing {
namespace {

class SettingsLoaderTest : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        auto music = std::make_shared<ObjectTemplate>();
        music->name = "LevelMusic";
        music->build = [](SceneObject& root) {
            auto* source = root.AddComponent<AudioSource>();
            source->clip = AudioClip::LoadFromData("sounds/level_music_grass.ogg").value();
            source->loop = true;
        };
        engine.RegisterTemplate(music);
    }
    SceneObject* LevelMusic() const { return SceneObject::Find(kLevelMusicObject); }
    int LevelMusicPlayers() const {
        int n = 0;
        for (SceneObject* go : engine.AllObjects())
            n += go->name == kLevelMusicObject ? 1 : 0;
        return n;
    }
};

// Every entry loads the level twice through the reload flag: on a fresh store, and again on
// a retry, the level is built twice and the flag ends at 7.
TEST_F(SettingsLoaderTest, EveryEntryLoadsTheLevelTwice) {
    Enter({.doubleLoad = true});  // a fresh store: no "Loaded"
    EXPECT_EQ(builds, 2);         // the first pass asked for the reload at the end of its frame
    EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedReloading);
    Frames(1);
    EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedPlaying);
    Frames(10);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedPlaying);
    EXPECT_NE(car(), nullptr);

    pause()->Retry();
    Frames(3);
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(save::keys::Loaded.Get(), save::kLoadedPlaying);
    Frames(10);
    EXPECT_EQ(builds, 4);
}

// The level music: one player for the whole stay, at "MusicVolume" and at the time scale's
// pitch; the menu's player goes.
TEST_F(SettingsLoaderTest, LevelMusicReplacesTheMenuMusic) {
    save::keys::MusicVolume.Set(0.6f);
    SceneObject* menuMusic = SceneObject::Create(kMenuMusicObject);
    KeepAcrossLoads(menuMusic);
    Enter({});
    EXPECT_EQ(SceneObject::Find(kMenuMusicObject), nullptr);
    SceneObject* music = LevelMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->scene(), &engine.persistentScene());
    auto* source = music->GetComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume, 0.6f);
    EXPECT_FLOAT_EQ(source->pitch, 1.0f);
    for (float scale : {0.2f, 0.0f, 1.0f}) {
        Time::SetTimeScale(scale);
        Frames(1);
        EXPECT_FLOAT_EQ(source->pitch, scale);
    }
    save::keys::MusicVolume.Set(0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(source->volume, 0.0f);

    // Another level (here: the same one again) keeps the player playing, without a restart.
    float playedFor = source->time();
    pause()->Retry();
    Frames(5);
    EXPECT_EQ(LevelMusicPlayers(), 1);
    EXPECT_EQ(LevelMusic(), music);
    EXPECT_GE(source->time(), playedFor);
}

// The coin sound is audible only when "CoinAudio" is exactly 3.
TEST_F(SettingsLoaderTest, CoinVolumeFollowsCoinAudio) {
    struct Case {
        int stored;  // -1: absent
        float volume;
    };
    for (Case c : {Case{3, 1.0f}, Case{0, 0.0f}, Case{4, 0.0f}, Case{-1, 0.0f}}) {
        SCOPED_TRACE(c.stored);
        Prefs::SetStore(MakeMemoryPrefsStore());
        if (c.stored >= 0)
            save::keys::CoinAudio.Set(c.stored);
        Enter({});
        EXPECT_FLOAT_EQ(gm()->coinSound->volume, c.volume);
    }
}

// The engine starts at "EngineVolume"; from the next frame the truck plays it at "SfxVolume".
TEST_F(SettingsLoaderTest, EngineVolumeAtEntry) {
    save::keys::EngineVolume.Set(1.0f);
    save::keys::SfxVolume.Set(0.3f);
    Enter({});
    ASSERT_NE(car(), nullptr);
    ASSERT_TRUE(car()->EngineSoundS);
    EXPECT_FLOAT_EQ(car()->EngineSoundS->volume, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(car()->EngineSoundS->volume, 0.3f);
}

}  // namespace
}  // namespace gpr::testing

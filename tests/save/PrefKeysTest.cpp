#include "save/PrefKeys.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "platform/assets/TempFolder.h"
#include "platform/prefs/Prefs.h"

namespace gpr::save {
namespace {

class PrefKeysTest : public ::testing::Test {
  protected:
    void SetUp() override { Prefs::SetStore(MakeMemoryPrefsStore()); }
    void TearDown() override { Prefs::SetStore(nullptr); }
};

// Composed keys: the prefix followed directly by the number in decimal.
TEST_F(PrefKeysTest, ComposedKeyNames) {
    struct Case {
        IntKey key;
        std::string_view name;
    };
    const Case cases[] = {
        {keys::CarOwned(0), "Car0"},
        {keys::CarOwned(2), "Car2"},
        {keys::LevelOwned(0), "Level0"},
        {keys::LevelOwned(12), "Level12"},
        {keys::HighScore(1), "HighScore1"},
        {keys::HighScore(10), "HighScore10"},
        {keys::LevelProgress(1), "Level_1"},
        {keys::LevelProgress(10), "Level_10"},
        {keys::CarOwned(2147483647), "Car2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.key.name(), c.name);
    static_assert(keys::HighScore(7).name() == "HighScore7");
    // The two level families never share a key.
    for (int n = 0; n <= kLevelCount; ++n)
        EXPECT_NE(keys::LevelOwned(n).name(), keys::LevelProgress(n).name());
}

// Each kind reads its zero while absent, and while the key holds another kind; the "has
// key" query tells a stored zero from an absent key.
TEST_F(PrefKeysTest, KindsAndAbsentValues) {
    EXPECT_EQ(keys::Coins.Get(), 0);
    EXPECT_EQ(keys::SfxVolume.Get(), 0.0f);
    EXPECT_EQ(keys::FirstRun.Get(), "");
    EXPECT_FALSE(keys::Coins.Exists());
    keys::Coins.Set(0);
    EXPECT_TRUE(keys::Coins.Exists());
    EXPECT_EQ(keys::Coins.Get(), 0);

    Prefs::SetFloat("HighScore3", 9999.5f);  // a damaged store: a float high score
    EXPECT_TRUE(keys::HighScore(3).Exists());
    EXPECT_EQ(keys::HighScore(3).Get(), 0);
    Prefs::SetString("SfxVolume", "loud");
    EXPECT_EQ(keys::SfxVolume.Get(), 0.0f);
    Prefs::SetInt("FirstRun", 1);
    EXPECT_EQ(keys::FirstRun.Get(), "");

    keys::SfxVolume.Set(kSfxOn);
    EXPECT_EQ(keys::SfxVolume.Get(), 0.8f);
    keys::FirstRun.Set(kFirstRunDone);
    EXPECT_EQ(keys::FirstRun.Get(), "True");
}

// A stored 0.8f reads back exactly, also from the file store, so "on" is recognised.
TEST_F(PrefKeysTest, FloatsReadBackExactlyFromTheFileStore) {
    test::TempFolder dir;
    std::string path = dir.File("prefs.sqlite");
    {
        auto store = OpenSqlitePrefsStore(path);
        ASSERT_TRUE(store) << store.error();
        Prefs::SetStore(std::move(store).value());
        keys::SfxVolume.Set(kSfxOn);
        keys::MusicVolume.Set(kMusicOn);
        Prefs::SetStore(nullptr);
    }
    auto store = OpenSqlitePrefsStore(path);
    ASSERT_TRUE(store) << store.error();
    Prefs::SetStore(std::move(store).value());
    EXPECT_TRUE(keys::SfxVolume.Get() == kSfxOn);
    EXPECT_TRUE(keys::MusicVolume.Get() == kMusicOn);
    Prefs::SetStore(nullptr);
}

// First run: exactly the defaults, once; later runs change nothing, even after the toggles
// changed the volumes.
TEST_F(PrefKeysTest, FirstRunDefaultsAreWrittenOnce) {
    WriteFirstRunDefaults();
    EXPECT_EQ(keys::FirstRun.Get(), "True");
    EXPECT_EQ(keys::EngineVolume.Get(), 1.0f);
    EXPECT_EQ(keys::MusicVolume.Get(), 1.0f);
    EXPECT_EQ(keys::SfxVolume.Get(), 0.8f);
    EXPECT_EQ(keys::ShowDistance.Get(), 3);
    EXPECT_EQ(keys::CoinAudio.Get(), 3);
    EXPECT_FALSE(keys::Coins.Exists());
    EXPECT_FALSE(keys::LevelProgress(1).Exists());
    keys::SfxVolume.Set(kSoundOff);
    keys::MusicVolume.Set(kSoundOff);
    WriteFirstRunDefaults();
    EXPECT_EQ(keys::SfxVolume.Get(), 0.0f);
    EXPECT_EQ(keys::MusicVolume.Get(), 0.0f);
}

// Level defaults: absent progress keys get level 1 unlocked and the others locked; present
// keys keep their value, whatever it is.
TEST_F(PrefKeysTest, LevelDefaultsKeepPresentKeys) {
    keys::LevelProgress(4).Set(kCompleted);
    keys::LevelProgress(7).Set(-3);
    keys::LevelProgress(1).Set(kCompleted);
    WriteLevelDefaults();
    EXPECT_EQ(keys::LevelProgress(1).Get(), kCompleted);
    EXPECT_EQ(keys::LevelProgress(2).Get(), kLocked);
    EXPECT_TRUE(keys::LevelProgress(2).Exists());
    EXPECT_EQ(keys::LevelProgress(4).Get(), kCompleted);
    EXPECT_EQ(keys::LevelProgress(7).Get(), -3);
    EXPECT_EQ(keys::LevelProgress(10).Get(), kLocked);
    Prefs::SetStore(MakeMemoryPrefsStore());
    WriteLevelDefaults();
    EXPECT_EQ(keys::LevelProgress(1).Get(), kUnlocked);
    for (int n = 2; n <= kLevelCount; ++n)
        EXPECT_EQ(keys::LevelProgress(n).Get(), kLocked) << n;
}

// The stored names are what players' files hold: each key once, with the kind it is kept as.
TEST(RegisteredKeysTest, HoldEveryKeyOnceWithItsKind) {
    std::map<std::string, KeyKind> registry;
    for (const RegisteredKey& key : RegisteredKeys())
        EXPECT_TRUE(registry.emplace(key.name, key.kind).second) << key.name << " twice";
    std::map<std::string, KeyKind> expected{{"SfxVolume", KeyKind::Float},
                                            {"MusicVolume", KeyKind::Float},
                                            {"EngineVolume", KeyKind::Float},
                                            {"FirstRun", KeyKind::Text}};
    for (const char* name :
         {"CoinAudio", "ShowDistance", "Loaded", "GhostRun", "ControlsHint", "Coins", "SelectedCar",
          "SelectedLevel", "CarID", "LevelID", "RaceScore", "StuntPoint"})
        expected.emplace(name, KeyKind::Int);
    for (int n = 1; n <= kLevelCount; ++n) {
        expected.emplace("Level_" + std::to_string(n), KeyKind::Int);
        expected.emplace("HighScore" + std::to_string(n), KeyKind::Int);
    }
    for (int i = 0; i <= kLevelCount; ++i)
        expected.emplace("Level" + std::to_string(i), KeyKind::Int);
    for (int i = 0; i < kRegisteredCars; ++i)
        expected.emplace("Car" + std::to_string(i), KeyKind::Int);
    EXPECT_EQ(registry, expected);
}

TEST(SaturatingAddTest, HoldsTheSumWithinTheIntRange) {
    struct Case {
        int a;
        long long b;
        int sum;
    };
    const Case cases[] = {
        {1, 2, 3},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 5, 3, INT_MAX - 2},
        {2147483600, 100, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {-5, 300, 295},
        {0, 10LL * INT_MAX, INT_MAX},
        {INT_MIN, LLONG_MAX, INT_MAX},
        {INT_MAX, LLONG_MIN, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

}  // namespace
}  // namespace gpr::save

// The key registry against what the game writes: a played menu (first-run and level defaults,
// the sound and ghost toggles, the car chooser), a games-service sign-in that merges higher
// online scores, a shop purchase and a level run to its end panel, all on one recording store.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "app/ScriptDriver.h"
#include "app/content/MenuScene.h"
#include "level/LevelViews.h"
#include "menu/RecordingStore.h"
#include "platform/games/GamesServices.h"
#include "platform/games/ScriptedGamesClient.h"
#include "platform/math/Random.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"
#include "services/GamesConfig.h"

namespace gpr::testing {
namespace {

CommandLine AutopilotLevels() {
    CommandLine o;
    o.autopilot = true;     // the level entered from the menu drives itself to its end
    o.script = "scripted";  // and stays at its end panel, as under a script
    return o;
}

class RegisteredKeysTest : public GameScenesTest {
  protected:
    RegisteredKeysTest() : GameScenesTest(AutopilotLevels()) {
        Prefs::SetStore(std::make_unique<RecordingStore>(writes, &kinds));
        GamesIdentifiers ids;
        ids.leaderboard_race_master = "race";
        ids.leaderboard_stunt_master = "stunt";
        GamesIdentifiers::SetCurrent(ids);
        auto scripted = std::make_unique<ScriptedGamesClient>();
        client = scripted.get();
        GamesServices::SetClient(std::move(scripted));
    }
    ~RegisteredKeysTest() override {
        GamesServices::SetClient(nullptr);
        GamesIdentifiers::SetCurrent({});
    }

    std::vector<std::string> writes;
    std::vector<RecordingStore::Write> kinds;
    ScriptedGamesClient* client = nullptr;
};

RecordingStore::Kind KindOf(save::KeyKind kind) {
    switch (kind) {
        case save::KeyKind::Int:
            return RecordingStore::Kind::Int;
        case save::KeyKind::Float:
            return RecordingStore::Kind::Float;
        case save::KeyKind::Text:
            return RecordingStore::Kind::Text;
    }
    return RecordingStore::Kind::Int;
}

TEST_F(RegisteredKeysTest, EveryKeyThePlayWritesIsRegisteredWithItsKind) {
    Random::InitState(4);
    save::keys::Coins.Set(100000000);
    auto parsed = ParseUiScript(
        "wait 5 frames\n"
        "click SettingsButton\nwait 0.3\n"
        "click MusicToggle\nclick SfxToggle\nclick GhostToggle\n"
        "click MusicToggle\nclick SfxToggle\nclick GhostToggle\n"
        "click SettingsDoneButton\nwait 0.3\n"
        "click NextCarButton\nwait 0.6\nclick NextCarButton\nwait 0.6\n"
        "click PlayButton\nwait 0.5\n"
        "click CarOfferBuyButton\nwait 0.5\n"
        "click Level1Button\n",
        "keys.script");
    ASSERT_TRUE(parsed) << parsed.error();
    auto& driver =
        engine->AddSystem(std::make_unique<ScriptDriver>(std::move(parsed).value(), "keys.script"));
    engine->LoadSceneNow(kMainMenuScene);
    // The menu signs in as it starts; the online scores it asks for are higher than the local
    // ones, so the answers are merged into the store.
    bool answered = false;
    for (int i = 0; i < 60 * 60 && !driver.finished(); ++i) {
        Frames(1);
        if (!answered && client->heldScoreRequests("race") > 0 &&
            client->heldScoreRequests("stunt") > 0) {
            answered = client->AnswerScore("race", 9000) && client->AnswerScore("stunt", 77);
            Frames(1);
            EXPECT_EQ(save::keys::RaceScore.Get(), 9000);
        }
    }
    ASSERT_TRUE(driver.finished());
    ASSERT_EQ(driver.error(), "");
    EXPECT_TRUE(answered) << "the menu did not ask for the player's online scores";
    for (int i = 0; i < 60 * 60 * 5 && !UiViewManager::IsViewVisible(kLevelViewCategory, kEndView);
         ++i)
        Frames(1);
    ASSERT_TRUE(UiViewManager::IsViewVisible(kLevelViewCategory, kEndView))
        << "level 1 did not reach its end panel";
    Frames(60);
    std::map<std::string, save::KeyKind> registry;
    for (const save::RegisteredKey& key : save::RegisteredKeys())
        registry.emplace(key.name, key.kind);
    std::set<std::string> written;
    for (const RecordingStore::Write& w : kinds) {
        written.insert(w.key);
        auto it = registry.find(w.key);
        if (it == registry.end()) {
            ADD_FAILURE() << w.key << " is written but not registered";
            continue;
        }
        EXPECT_EQ(static_cast<int>(KindOf(it->second)), static_cast<int>(w.kind))
            << w.key << " is written as another kind than its registered one";
    }
    // Each road was taken: the menu's defaults and toggles, the chooser, the merge, the
    // purchase and the level's progress and scores.
    for (const char* key :
         {"FirstRun", "SfxVolume", "MusicVolume", "GhostRun", "Level_1", "CarID", "RaceScore",
          "StuntPoint", "Car2", "Coins", "Loaded", "HighScore1", "Level_2"})
        EXPECT_EQ(written.count(key), 1u) << key << " was never written";
}

}  // namespace
}  // namespace gpr::testing

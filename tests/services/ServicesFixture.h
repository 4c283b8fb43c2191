// A memory preference store, the scripted games client with made-up identifiers, and an engine
// with a "Menu" scene (one object carrying PlayGameService), a "Level" scene (InGameService)
// and an empty "Other" scene to leave them for.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/games/GamesServices.h"
#include "platform/games/ScriptedGamesClient.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "services/GamesConfig.h"
#include "services/InGameService.h"
#include "services/PlayGameService.h"

namespace gpr::testing {

inline GamesIdentifiers TestIdentifiers() {
    GamesIdentifiers ids;
    ids.leaderboard_race_master = "race";
    ids.leaderboard_stunt_master = "stunt";
    ids.achievement_newbie = "newbie";
    ids.achievement_rookie = "rookie";
    ids.achievement_beginner = "beginner";
    ids.achievement_talented = "talented";
    ids.achievement_expert = "expert";
    return ids;
}

class ServicesTest : public ::testing::Test {
  protected:
    ServicesTest() {
        Prefs::SetStore(MakeMemoryPrefsStore());
        GamesIdentifiers::SetCurrent(TestIdentifiers());
        auto scripted = std::make_unique<ScriptedGamesClient>();
        client = scripted.get();
        GamesServices::SetClient(std::move(scripted));
        engine.RegisterScene("Menu", 0, [](Scene&) {
            SceneObject::Create("GameServices")->AddComponent<PlayGameService>();
        });
        engine.RegisterScene("Level", 1, [](Scene&) {
            SceneObject::Create("InGameService")->AddComponent<InGameService>();
        });
        engine.RegisterScene("Other", -1, [](Scene&) {});
    }
    ~ServicesTest() override {
        GamesServices::SetClient(nullptr);
        GamesIdentifiers::SetCurrent({});
        Prefs::SetStore(nullptr);
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    // Builds the menu and runs its first frame (the component starts).
    PlayGameService* StartMenu() {
        engine.LoadSceneNow("Menu");
        Frames();
        return FindSingle<PlayGameService>();
    }
    InGameService* StartLevel() {
        engine.LoadSceneNow("Level");
        Frames();
        return FindSingle<InGameService>();
    }
    // Menu start with a successful sign-in, up to the two held score requests.
    PlayGameService* SignedInMenu() {
        PlayGameService* menu = StartMenu();
        Frames();  // the sign-in answer arrives
        EXPECT_TRUE(client->IsSignedIn());
        return menu;
    }
    void ClearRecords() {
        client->requests.clear();
        client->scores.clear();
        client->progress.clear();
        client->answers.clear();
    }

    ScriptedGamesClient* client = nullptr;
    Engine engine;
};

}  // namespace gpr::testing

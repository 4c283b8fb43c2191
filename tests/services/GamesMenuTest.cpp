/*
 * Runs the games-services part of the menu in a real scene with a UI system, from pointer input to
 * the requests recorded by the scripted client. Loading the scene calls AddGamesServicesToMenu,
 * which returns the service and both buttons; the tests then click the buttons by name and compare
 * the request list. A click needs a laid-out widget, so a frame has to run between loading the
 * scene and the first click. Answers arrive at later frames, which is why tests that need a
 * signed-in player run one more.
 */
#include "services/GamesMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gpr::testing {
namespace {

using Strings = std::vector<std::string>;

// A menu scene whose builder makes a canvas and adds the games-services part to it, on the UI
// with built-in font metrics so the buttons are laid out and take clicks.
class GamesMenuTest : public ServicesTest {
  protected:
    GamesMenuTest() {
        engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        // The builder runs when the scene is loaded, not here, so built is filled only after
        // StartGamesMenu has loaded it.
        engine.RegisterScene("GamesMenu", 2, [this](Scene&) {
            Canvas* canvas = CreateCanvas("MenuCanvas");
            built = AddGamesServicesToMenu(canvas->sceneObject());
        });
    }

    // On return the sign-in has been requested but not yet answered; a test that depends on the
    // answer must call Frames again.
    PlayGameService* StartGamesMenu() {
        engine.LoadSceneNow("GamesMenu");
        Frames();
        return FindSingle<PlayGameService>();
    }
    // Presses and releases the named widget through the pointer path a player uses.
    void Click(const char* name) {
        SceneObject* go = SceneObject::Find(name);
        // A failed ASSERT leaves only this helper, so the calling test carries on after a missing
        // widget.
        ASSERT_NE(go, nullptr) << name;
        Vector2 at = go->GetComponent<UiRect>()->screenRect().center();
        // Press and release are both submitted at the widget's centre before the frame that
        // handles them, so they form one complete click.
        UiSystem::Get().Submit(UiInputEvent::Down(0, at));
        UiSystem::Get().Submit(UiInputEvent::Up(0, at));
        Frames();
    }

    GamesMenu built;
};

TEST_F(GamesMenuTest, TheMenuGetsOneServiceThatSignsInAndTwoLabelledButtons) {
    PlayGameService* service = StartGamesMenu();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service, built.service);
    EXPECT_EQ(FindAll<PlayGameService>().size(), 1u);
    EXPECT_EQ(client->requests, (Strings{"activate", "sign-in"}));

    struct Case {
        Button* button;
        const char* name;
        const char* label;
    };
    for (const Case& c : {Case{built.achievements, kAchievementsButtonName, "ACHIEVEMENTS"},
                          Case{built.leaderboards, kLeaderboardsButtonName, "LEADERBOARDS"}}) {
        ASSERT_NE(c.button, nullptr) << c.name;
        EXPECT_EQ(c.button->sceneObject().name, c.name);
        Text* label = c.button->sceneObject().GetComponentInChildren<Text>();
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->text, c.label);
    }
    // Side by side, apart, inside the screen.
    Rect a = built.achievements->sceneObject().GetComponent<UiRect>()->screenRect();
    Rect l = built.leaderboards->sceneObject().GetComponent<UiRect>()->screenRect();
    // Achievements must be the left button; edges that just touch still pass.
    EXPECT_LE(a.xMax(), l.xMin());
    for (const Rect& r : {a, l}) {
        EXPECT_GE(r.xMin(), 0.0f);
        EXPECT_LE(r.xMax(), 1280.0f);
        EXPECT_GE(r.yMin(), 0.0f);
        EXPECT_LE(r.yMax(), 720.0f);
    }
}

TEST_F(GamesMenuTest, SignedInTheButtonsOpenTheirScreensAndTheLeaderboardsFetchAgain) {
    // 700 lies above the newbie threshold of 600 but not above rookie's 1500, so a check reports
    // exactly one achievement.
    Prefs::SetInt("RaceScore", 700);
    StartGamesMenu();
    Frames();  // the sign-in answer
    ASSERT_TRUE(client->IsSignedIn());
    // Drops the requests of the menu start, leaving only what the clicks cause.
    ClearRecords();

    Click(kAchievementsButtonName);
    EXPECT_EQ(client->requests, (Strings{"achievements screen"}));
    ClearRecords();
    Click(kLeaderboardsButtonName);
    EXPECT_EQ(client->requests,
              (Strings{"leaderboards screen", "load race", "load stunt", "progress newbie 100"}));
}

TEST_F(GamesMenuTest, SignedOutEitherButtonStartsASignInAndLogsTheText) {
    // Must be set before the menu starts, because the start itself already asks for a sign-in.
    client->signInSucceeds = false;
    StartGamesMenu();
    Frames();
    for (const char* name : {kAchievementsButtonName, kLeaderboardsButtonName}) {
        SCOPED_TRACE(name);
        // Cleared for each button, so the second has to start a sign-in of its own.
        ClearRecords();
        LogCapture log;
        Click(name);
        EXPECT_EQ(client->requests, (Strings{"sign-in"}));
        EXPECT_EQ(log.Count(LogLevel::Info, "Cannot show leaderboard: not authenticated"), 1);
    }
}

TEST_F(GamesMenuTest, AServiceAlreadyInTheSceneIsTheOneTheButtonsUse) {
    // The service is created before the menu part is added, so AddGamesServicesToMenu must find
    // and return it instead of making a second one, which would activate and sign in again.
    engine.RegisterScene("MenuWithService", 3, [this](Scene&) {
        SceneObject::Create("Existing")->AddComponent<PlayGameService>();
        built = AddGamesServicesToMenu(CreateCanvas("MenuCanvas")->sceneObject());
    });
    engine.LoadSceneNow("MenuWithService");
    Frames();
    EXPECT_EQ(FindAll<PlayGameService>().size(), 1u);
    ASSERT_NE(built.service, nullptr);
    EXPECT_EQ(built.service->sceneObject().name, "Existing");
    EXPECT_EQ(client->requests, (Strings{"activate", "sign-in"}));  // one start, one sign-in
}

}  // namespace
}  // namespace gpr::testing

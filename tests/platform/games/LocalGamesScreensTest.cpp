#include "platform/games/LocalGamesScreens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GamesTestFixture.h"
#include "platform/app/Application.h"
#include "platform/games/GamesServices.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gpr::testing {
namespace {

// The local service as the process's client, on an engine with the UI on built-in font
// metrics, and a game button under where the screen opens.
class LocalGamesScreensTest : public GamesFileTest {
  protected:
    void SetUp() override {
        GamesFileTest::SetUp();
        engine = std::make_unique<Engine>();
        engine->AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        GamesServices::AttachTo(*engine);
        auto s = OpenSignedIn();
        service = s.get();
        GamesServices::SetClient(std::move(s));

        Canvas* canvas = CreateCanvas("Game");
        UiRect* rt = CreateUiObject("GameButton", canvas->sceneObject());
        rt->Stretch();
        rt->sceneObject().AddComponent<Image>();
        gameButton = rt->sceneObject().AddComponent<Button>();
        gameButton->onClick.AddListener([this] { ++gameClicks; });
        Frame();
    }
    void TearDown() override {
        if (gameButton)  // gone with its scene in some tests
            gameButton->onClick.RemoveAllListeners();
        GamesServices::SetClient(nullptr);
        engine.reset();
        GamesFileTest::TearDown();
    }
    void Frame() { engine->Frame(1.0f / 60.0f); }
    SceneObject* ScreenObject() { return SceneObject::Find(kGamesScreenName); }
    int Screens() {
        int n = 0;
        for (SceneObject* go : engine->AllObjects())
            n += go->name == kGamesScreenName ? 1 : 0;
        return n;
    }
    // Every text of the open screen, top to bottom in build order.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        if (SceneObject* s = ScreenObject()) {
            for (Text* t : s->GetComponentsInChildren<Text>())
                out.push_back(t->text);
        }
        return out;
    }
    bool Shows(const std::string& text) {
        std::vector<std::string> all = Texts();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    Vector2 CloseButtonCentre() {
        SceneObject* close = SceneObject::Find(kGamesScreenCloseName);
        EXPECT_NE(close, nullptr);
        return close != nullptr ? close->GetComponent<UiRect>()->screenRect().center() : Vector2{};
    }
    void Click(Vector2 p) {
        UiSystem::Get().Submit(UiInputEvent::Down(0, p));
        UiSystem::Get().Submit(UiInputEvent::Up(0, p));
        Frame();
        Frame();  // the destroy lands at the end of the frame
    }

    std::unique_ptr<Engine> engine;
    LocalGamesService* service = nullptr;
    Ref<Button> gameButton;
    int gameClicks = 0;
};

TEST_F(LocalGamesScreensTest, TheAchievementsScreenListsEachWithItsUnlockedState) {
    service->ReportProgress("rookie", 100.0, nullptr);
    // Half progress must read as Locked, with no third state for a started achievement.
    service->ReportProgress("expert", 50.0, nullptr);
    service->ShowAchievementsScreen();
    EXPECT_EQ(ScreenObject(), nullptr);  // opens at a later frame, like every answer
    Frame();
    ASSERT_NE(ScreenObject(), nullptr);
    EXPECT_GT(ScreenObject()->GetComponent<Canvas>()->sortingOrder, 100);
    // The title and the close button come first, then three texts for each achievement in
    // catalogue order: name, state, description. Newbie was not reported and is still listed.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Achievements", "Close", "Newbie", "Locked",
                                                 "Race total above 600", "Rookie", "Unlocked",
                                                 "Race total above 1500", "Expert", "Locked",
                                                 "Race total above 8000"}));
}

TEST_F(LocalGamesScreensTest, TheLeaderboardsScreenShowsEachBestAndLatestScores) {
    // The lower score comes second, so best and latest differ: the best stays 5350 while the
    // latest list starts with 1200, the newest.
    service->ReportScore(5350, "race", nullptr);
    service->ReportScore(1200, "race", nullptr);
    service->ShowLeaderboardsScreen();
    Frame();
    EXPECT_TRUE(Shows("Leaderboards"));
    EXPECT_TRUE(Shows("Race total"));
    EXPECT_TRUE(Shows("Best  5350"));
    EXPECT_TRUE(Shows("Latest  1200  5350"));
    EXPECT_TRUE(Shows("Stunt total"));
    EXPECT_TRUE(Shows("No score yet"));
}

TEST_F(LocalGamesScreensTest, TheCloseButtonClosesTheScreenAndTheGameBelowGetsNoTouch) {
    service->ShowAchievementsScreen();
    Frame();
    ASSERT_NE(ScreenObject(), nullptr);
    // The backdrop must swallow the tap: it neither closes the screen nor reaches the game button
    // lying under the same point.
    Click(Vector2{100, 100});  // on the backdrop, above the game's button
    EXPECT_NE(ScreenObject(), nullptr);
    EXPECT_EQ(gameClicks, 0);
    Click(CloseButtonCentre());
    EXPECT_EQ(ScreenObject(), nullptr);
    EXPECT_FALSE(Application::escapeClaimed());
    EXPECT_EQ(gameClicks, 0);
    Click(Vector2{100, 100});  // the game takes touches again
    EXPECT_EQ(gameClicks, 1);
}

TEST_F(LocalGamesScreensTest, EscClosesTheScreen) {
    service->ShowLeaderboardsScreen();
    Frame();
    ASSERT_NE(ScreenObject(), nullptr);
    EXPECT_TRUE(Application::escapeClaimed());  // the window leaves Esc to the screen
    // Press and release are queued in separate frames here, so the test can see that the press
    // alone leaves the screen open.
    UiSystem::Get().Submit(UiInputEvent::KeyDown(KeyCode::Escape));
    Frame();
    EXPECT_NE(ScreenObject(), nullptr);  // a key clicks on its release, like a finger
    UiSystem::Get().Submit(UiInputEvent::KeyUp(KeyCode::Escape));
    Frame();
    Frame();
    EXPECT_EQ(ScreenObject(), nullptr);
    EXPECT_FALSE(Application::escapeClaimed());
}

TEST_F(LocalGamesScreensTest, OpeningAScreenReplacesTheOneOpenAndShowsTheLatestState) {
    service->ShowAchievementsScreen();
    Frame();
    service->ReportProgress("newbie", 100.0, nullptr);
    service->ShowAchievementsScreen();
    // Two requests are made before one frame, with a screen already open. Only the last one asked
    // for may remain, so the count is 1 and the title is Leaderboards.
    service->ShowLeaderboardsScreen();
    Frame();
    EXPECT_EQ(Screens(), 1);
    EXPECT_TRUE(Shows("Leaderboards"));
    EXPECT_TRUE(Application::escapeClaimed());
    service->ShowAchievementsScreen();
    Frame();
    EXPECT_EQ(Screens(), 1);
    // Index 3 is the state of the first achievement, after the title, "Close" and "Newbie". It
    // shows that the list is rebuilt from current progress, not reused from the first opening.
    EXPECT_EQ(Texts()[3], "Unlocked");
    // One close must be enough to free Esc. If a replaced screen had kept its claim, escapeClaimed
    // would still be true here.
    Click(CloseButtonCentre());  // the replaced screens held Esc no longer either
    EXPECT_FALSE(Application::escapeClaimed());
}

TEST_F(LocalGamesScreensTest, AScreenClosesWithItsScene) {
    engine->RegisterScene("Next", -1, [](Scene&) {});
    service->ShowAchievementsScreen();
    Frame();
    ASSERT_NE(ScreenObject(), nullptr);
    engine->LoadScene("Next");
    Frame();
    EXPECT_EQ(ScreenObject(), nullptr);
    EXPECT_FALSE(Application::escapeClaimed());
    service->ShowLeaderboardsScreen();  // and opens again in the new one
    Frame();
    EXPECT_NE(ScreenObject(), nullptr);
}

// A screen asked for just before the scene changes belongs to the scene it was asked in: it
// does not open over the next one (where it would also hold Esc).
TEST_F(LocalGamesScreensTest, AScreenAskedForBeforeTheSceneChangesDoesNotOpenInTheNextOne) {
    engine->RegisterScene("Next", -1, [](Scene&) {});
    // Both kinds of screen go through the same steps, so neither request can skip the scene check
    // unnoticed.
    for (bool leaderboards : {false, true}) {
        SCOPED_TRACE(leaderboards ? "leaderboards" : "achievements");
        if (leaderboards)
            service->ShowLeaderboardsScreen();
        else
            service->ShowAchievementsScreen();
        engine->LoadSceneNow("Next");  // as a load landing between the request and its answer
        Frame();
        EXPECT_EQ(ScreenObject(), nullptr);
        EXPECT_FALSE(Application::escapeClaimed());
        // The request must be used up, not left waiting, or it could still open a screen at a
        // later frame.
        EXPECT_EQ(service->pendingCallbacks(), 0);
    }
}

TEST_F(LocalGamesScreensTest, AManyRowCatalogueStaysInsideTheScreen) {
    LocalGamesCatalogue big = TestCatalogue();
    for (int i = 0; i < 40; ++i)
        big.achievements.push_back({"a" + std::to_string(i), "A" + std::to_string(i), "d"});
    GamesServices::SetClient(nullptr);
    fs::remove_all(dir);
    auto s = OpenSignedIn(big);
    service = s.get();
    GamesServices::SetClient(std::move(s));
    service->ShowAchievementsScreen();
    Frame();
    SceneObject* panel = SceneObject::Find("GamesScreenPanel");
    ASSERT_NE(panel, nullptr);
    Rect box = panel->GetComponent<UiRect>()->screenRect();
    EXPECT_LE(box.height, 720.0f);
    for (Text* t : ScreenObject()->GetComponentsInChildren<Text>()) {
        Rect r = t->uiRect()->screenRect();
        EXPECT_GE(r.y, box.y - 0.5f) << t->text;
        EXPECT_LE(r.y + r.height, box.y + box.height + 0.5f) << t->text;
    }
}

}  // namespace
}  // namespace gpr::testing

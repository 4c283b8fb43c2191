/*
 * Tests the menu's actions and level buttons against stored progress: which level starts, which
 * views are visible, and how a button shows its lock, label, idle loop and best score. The fixture
 * enters an empty menu first, so that a level load can be told from staying put. Components get
 * their fields after being added and before the first frame, when they read them. The preference
 * store links the parts: tests write progress, ownership and scores there and check what the
 * components show or write back.
 */
#include "menu/UIScript.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MenuFixture.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"

namespace gpr::testing {
namespace {

class UIScriptTest : public MenuTest {
  protected:
    UIScriptTest() { EnterEmptyMenu(); }
};

TEST_F(UIScriptTest, PlayStartsLevelOneAlwaysAndOtherLevelsUnlessLocked) {
    struct Case {
        int id;
        std::optional<int> stored;  // "Level_" + id; nullopt: absent
        const char* expected;       // active scene after the asynchronous load
    };
    // Level 1 starts even when its progress is 0 or absent, while level 5 then stays in the menu.
    // Any other value opens a level, odd ones such as 7 or -4 included. Ids 0, -2 and 11 match no
    // level and leave the menu active.
    for (const Case& c :
         {Case{1, 0, "Level1"}, Case{1, std::nullopt, "Level1"}, Case{5, 0, "Menu"},
          Case{5, std::nullopt, "Menu"}, Case{5, 1, "Level5"}, Case{5, 2, "Level5"},
          Case{5, 7, "Level5"}, Case{10, -4, "Level10"}, Case{0, std::nullopt, "Menu"},
          Case{11, 1, "Menu"}, Case{-2, std::nullopt, "Menu"}}) {
        SCOPED_TRACE("Play(" + std::to_string(c.id) + ")");
        Prefs::SetStore(MakeMemoryPrefsStore());
        // The case before may have ended in a level, which would hide a Play that did nothing.
        engine.LoadSceneNow("Menu");
        if (c.stored && c.id >= 1 && c.id <= save::kLevelCount)
            save::keys::LevelProgress(c.id).Set(*c.stored);
        // Makes level 11 look unlocked under its raw key, so it is the id itself and not a lock
        // that keeps the menu active.
        if (c.id == 11)
            Prefs::SetInt("Level_11", 1);
        auto* ui = SceneObject::Create("UI")->AddComponent<UIScript>();
        ui->Play(c.id);
        Frames(3);
        EXPECT_EQ(SceneManager::GetActiveScene().name, c.expected);
    }
}

TEST_F(UIScriptTest, ViewsSwitchAndTheSettingsComeWithTheirBackdrop) {
    auto view = [&](const char* category, const char* name, bool shown) {
        SceneObject& go = Ui(name);
        auto* v = go.AddComponent<UiView>();
        v->category = category;
        v->viewName = name;
        // Without a transition, a view's visibility can be checked one frame after the change.
        v->transition = UiView::Transition::None;
        go.SetActive(shown);
    };
    view(kMenuViewCategory, kCarMenuView, true);
    view(kMenuViewCategory, kLevelMenuView, false);
    view(kMenuViewCategory, kSettingView, false);
    view(kBackdropCategory, kBackdropView, false);
    auto* ui = SceneObject::Create("UI")->AddComponent<UIScript>();
    Frames();
    auto shown = [](const char* category, const char* name) {
        return UiViewManager::IsViewVisible(category, name);
    };
    ui->LevelMenu();
    Frames();
    EXPECT_FALSE(shown(kMenuViewCategory, kCarMenuView));
    EXPECT_TRUE(shown(kMenuViewCategory, kLevelMenuView));
    // Both calls come before the next frame: the car menu has to return and the settings open
    // together with it.
    ui->CloseLevelMenu();
    ui->ShowSetting();
    Frames();
    EXPECT_TRUE(shown(kMenuViewCategory, kCarMenuView));
    EXPECT_FALSE(shown(kMenuViewCategory, kLevelMenuView));
    EXPECT_TRUE(shown(kMenuViewCategory, kSettingView));
    EXPECT_TRUE(shown(kBackdropCategory, kBackdropView));
    ui->CloseSetting();
    Frames();
    EXPECT_FALSE(shown(kMenuViewCategory, kSettingView));
    EXPECT_FALSE(shown(kBackdropCategory, kBackdropView));
}

// The button of level n with its lock and label, configured lock shown and label shown.
struct LevelButton {
    AnimatedButton* button;
    SceneObject* lock;
    SceneObject* label;
};

// On level 4, progress 0 shows the lock and hides the label, and 1 does the opposite and runs the
// idle loop. With 2 the label stays but the loop stops, and 7 is shown like 1. Level 1 loops at 0
// too, as it can be played without being unlocked.
TEST_F(UIScriptTest, LevelButtonsShowLockLabelAndIdleLoopByProgress) {
    struct Case {
        int level;
        int value;
        bool looping;
        bool lockShown;
        bool labelShown;
    };
    // Level 1 leaves its configured lock and label (both shown here) alone.
    for (const Case& c :
         {Case{1, 0, true, true, true}, Case{1, 1, true, true, true}, Case{1, 2, false, true, true},
          Case{4, 0, false, true, false}, Case{4, 1, true, false, true},
          Case{4, 2, false, false, true}, Case{4, 7, true, false, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " = " + std::to_string(c.value));
        Prefs::SetStore(MakeMemoryPrefsStore());
        save::keys::LevelProgress(c.level).Set(c.value);
        SceneObject& b = Ui("LevelButton");
        auto* button = b.AddComponent<AnimatedButton>();
        // Lock and label start active, which is why the level 1 cases expect both shown. As
        // children of the button they go when it is destroyed.
        SceneObject& lock = Ui("Lock", &b);
        SceneObject& label = Ui("Label", &b);
        auto* check = b.AddComponent<LevelCheck>();
        check->Button = button;
        check->LockImg = &lock;
        check->TextLvl = &label;
        check->Lvl = c.level;
        Frames(2);
        EXPECT_EQ(button->loopAnimating(), c.looping);
        EXPECT_EQ(lock.activeSelf(), c.lockShown);
        EXPECT_EQ(label.activeSelf(), c.labelShown);
        DestroyNow(&b);
    }
}

TEST_F(UIScriptTest, LevelButtonsWriteOnlyTheAbsentLevelDefaults) {
    save::keys::LevelProgress(4).Set(save::kCompleted);
    save::keys::LevelProgress(1).Set(save::kLocked);
    auto* check = Ui("LevelButton").AddComponent<LevelCheck>();
    // One button for level 2 has to fill in the absent progress of each level, not just its own.
    check->Lvl = 2;
    Frames();
    for (int n = 1; n <= save::kLevelCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(save::keys::LevelProgress(n).Exists());
        int expected = n == 4 ? save::kCompleted : save::kLocked;
        EXPECT_EQ(save::keys::LevelProgress(n).Get(), expected);
    }
}

// Each level button shows the level's best score once it has one, and follows it as it rises.
TEST_F(UIScriptTest, LevelButtonsShowTheBestScore) {
    SceneObject& b = Ui("LevelButton");
    auto* check = b.AddComponent<LevelCheck>();
    check->Lvl = 3;
    check->BestText = Ui("Best", &b).AddComponent<Text>();
    Frames();
    EXPECT_EQ(check->BestText->text, "");
    save::keys::HighScore(3).Set(0);  // a first run that scored nothing is a best too
    Frames();
    EXPECT_EQ(check->BestText->text, "BEST 0");
    save::keys::HighScore(3).Set(12345);
    // Another level's score, set in the same frame, must not reach this button.
    save::keys::HighScore(4).Set(99999);
    Frames();
    EXPECT_EQ(check->BestText->text, "BEST 12,345");
}

// A level the shop sold before a purchase opened levels opens as the level buttons start.
TEST_F(UIScriptTest, LevelButtonsOpenTheLevelsAlreadyBought) {
    save::keys::LevelOwned(5).Set(save::kOwned);
    save::keys::LevelOwned(7).Set(2);  // not owned
    // Owned and already completed: opening bought levels must not lower this to unlocked.
    save::keys::LevelProgress(6).Set(save::kCompleted);
    save::keys::LevelOwned(6).Set(save::kOwned);
    // A single button opens the bought levels, whichever level it stands for itself; level 7 just
    // gets the locked default.
    Ui("LevelButton").AddComponent<LevelCheck>()->Lvl = 5;
    Frames();
    EXPECT_EQ(save::keys::LevelProgress(5).Get(), save::kUnlocked);
    EXPECT_EQ(save::keys::LevelProgress(6).Get(), save::kCompleted);
    EXPECT_EQ(save::keys::LevelProgress(7).Get(), save::kLocked);
}

}  // namespace
}  // namespace gpr::testing

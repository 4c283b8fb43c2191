/*
 * Tests the ghost switch by clicking it inside a running headless level, and by reading back
 * stored values without a level. The first test works in the runner's per-frame callback and
 * compares what it collected once the run has returned.
 */
#include "app/replay/GhostRunToggle.h"

#include <gtest/gtest.h>

#include "level/LevelViews.h"
#include "level/Pause.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "replay/ReplayTestRun.h"
#include "save/PrefKeys.h"

namespace gpr {
namespace {

// The level's settings panel carries the ghost switch: each click flips "GhostRun" and the
// state text, and no other key changes meaning.
TEST(GhostRunToggleTest, LevelSettingsPanelSwitchesTheGhost) {
    // A failed ASSERT inside the callback leaves only the callback; these lists then stay short
    // and the comparisons after the run fail too.
    std::vector<std::string> states;
    std::vector<int> values;
    LevelRunOptions o;
    o.level = 1;
    o.autopilot = false;
    o.maxFrames = 30;
    o.onFrame = [&](Engine& engine, long frame) {
        // Acts on a single frame, so the clicks happen once; the run is capped at 30 frames.
        if (frame != 20)
            return;
        Pause* pause = engine.FindSingle<Pause>();
        ASSERT_NE(pause, nullptr);
        pause->Pausing();
        pause->settingMenu();
        SceneObject* toggle = SceneObject::Find("GhostToggle");
        ASSERT_NE(toggle, nullptr);
        SceneObject* state = SceneObject::Find("GhostState");
        ASSERT_NE(state, nullptr);
        Text* text = state->GetComponent<Text>();
        auto* button = toggle->GetComponent<Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(toggle->GetComponent<GhostRunToggle>(), nullptr);
        // No value is stored yet, while the first text collected must be "On".
        EXPECT_FALSE(save::keys::GhostRun.Exists());
        states.push_back(text->text);
        // The first click gives "Off" and stores kGhostRunHidden, the second gives "On" and stores
        // kGhostRunShown. That makes three texts, counting the one before any click, but two
        // values.
        for (int i = 0; i < 2; ++i) {
            button->onClick.Invoke();
            states.push_back(text->text);
            values.push_back(save::keys::GhostRun.Get());
        }
    };
    RunLevelHeadless(o);
    EXPECT_EQ(states, (std::vector<std::string>{"On", "Off", "On"}));
    EXPECT_EQ(values, (std::vector<int>{save::kGhostRunHidden, save::kGhostRunShown}));
}

// What the menu's settings view builds with it: an absent or unknown value shows the ghost.
TEST(GhostRunToggleTest, StoredValues) {
    Prefs::SetStore(MakeMemoryPrefsStore());
    struct Case {
        int stored;
        bool shown;
    };
    // Of these four values only kGhostRunHidden hides the ghost; 77 reads as shown.
    for (Case c : {Case{0, true}, Case{save::kGhostRunShown, true},
                   Case{save::kGhostRunHidden, false}, Case{77, true}}) {
        save::keys::GhostRun.Set(c.stored);
        EXPECT_EQ(GhostRunToggle::GhostShown(), c.shown) << c.stored;
    }
    EXPECT_EQ(save::keys::GhostRun.name(), "GhostRun");
    // The store is shared static state and the loop leaves 77 in it, so it is not kept past this
    // test.
    Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace gpr

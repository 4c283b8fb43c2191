/*
 * Checks how buttons are pressed, held, released and clicked by fingers, the mouse and bound keys.
 * The fixture's two buttons write their events to one shared log, so a test can check the order
 * across both. Tests lay out the UI with a first Frame, feed in events through Send or the
 * InputSystem, run another Frame, and then compare the buttons' state and the log.
 */
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace gpr {
namespace {

// Two held controls side by side (gas on the right, brake on the left), logging their events.
class ButtonTest : public UiTest {
  protected:
    ButtonTest() {
        // Both offsets point inwards from opposite sides, so the 160 wide buttons stay apart as
        // long as the root is wider than 300 + 160 = 460.
        gas = MakeButton("gas", {1, 0}, {-150, 120});
        brake = MakeButton("brake", {0, 0}, {150, 120});
    }
    Button* MakeButton(const char* name, Vector2 anchor, Vector2 pos) {
        UiRect* rt = Widget(name, root(), anchor, pos, {160, 160});
        rt->sceneObject().AddComponent<Image>();
        auto* b = rt->sceneObject().AddComponent<Button>();
        // The listeners capture a copy of this string, so they do not depend on the caller's
        // pointer.
        std::string n = name;
        b->onPress.AddListener([this, n] { log.push_back(n + " press"); });
        b->onRelease.AddListener([this, n] { log.push_back(n + " release"); });
        b->onClick.AddListener([this, n] { log.push_back(n + " click"); });
        return b;
    }
    // The engine outlives this fixture's log: a button let go at shutdown must not write to it.
    void TearDown() override {
        for (Button* b : {gas, brake}) {
            b->onPress.RemoveAllListeners();
            b->onRelease.RemoveAllListeners();
            b->onClick.RemoveAllListeners();
        }
    }
    Vector2 Centre(Button* b) {
        // Read afresh on each call, so it follows a button that has been moved, as the scroll view
        // test needs.
        return b->sceneObject().GetComponent<UiRect>()->screenRect().center();
    }
    // Hands over the log and leaves it empty, so each check covers only the events since the last
    // one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    Button* gas = nullptr;
    Button* brake = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ButtonTest, TwoTouchesHoldTwoButtonsAndReleaseThemIndependently) {
    Frame();
    Send(UiInputEvent::Down(0, Centre(gas)));
    Frame();
    Send(UiInputEvent::Down(1, Centre(brake)));
    Frame();
    EXPECT_TRUE(gas->pressed());
    EXPECT_TRUE(brake->pressed());
    EXPECT_EQ(Take(), (Log{"gas press", "brake press"}));

    Send(UiInputEvent::Move(0, Centre(gas) + Vector2(20, 10)));  // a finger shifting on it
    // Up comes 20 and 10 away from the centre, well within the half size of 80, so the release is
    // followed by a click.
    Send(UiInputEvent::Up(0, Centre(gas) + Vector2(20, 10)));
    Frame();
    EXPECT_FALSE(gas->pressed());
    EXPECT_TRUE(brake->pressed());
    EXPECT_EQ(Take(), (Log{"gas release", "gas click"}));
    Send(UiInputEvent::Up(1, Centre(brake)));
    Frame();
    EXPECT_FALSE(brake->pressed());
    EXPECT_EQ(Take(), (Log{"brake release", "brake click"}));
}

TEST_F(ButtonTest, TheMouseAndBoundKeysHoldButtonsAlongsideTouches) {
    gas->keys = {KeyCode::RightArrow, KeyCode::D};
    brake->keys = {KeyCode::LeftArrow};
    Frame();
    Send(UiInputEvent::Down(kMousePointerId, Centre(brake)));
    Send(UiInputEvent::KeyDown(KeyCode::RightArrow));
    Frame();
    EXPECT_TRUE(gas->pressed());
    EXPECT_TRUE(brake->pressed());
    // A second hold on the same button keeps it held until the last one lets go.
    Send(UiInputEvent::Down(3, Centre(gas)));
    // The key lets go while finger 3 still holds the button: that gives a click but no release.
    Send(UiInputEvent::KeyUp(KeyCode::RightArrow));
    Frame();
    EXPECT_TRUE(gas->pressed());
    EXPECT_EQ(gas->pressCount(), 1);
    Send(UiInputEvent::Up(3, Centre(gas)));
    Send(UiInputEvent::Up(kMousePointerId, Centre(brake)));
    Frame();
    EXPECT_FALSE(gas->pressed());
    EXPECT_FALSE(brake->pressed());
    // Each hold that ends on the button clicks, but press and release come only with the first and
    // the last hold. So gas logs one press, two clicks and one release.
    EXPECT_EQ(Take(), (Log{"brake press", "gas press", "gas click", "gas release", "gas click",
                           "brake release", "brake click"}));
}

TEST_F(ButtonTest, APressThatMovesOffTheButtonReleasesItWithoutAClick) {
    Frame();
    Vector2 on = Centre(gas);
    Send(UiInputEvent::Down(0, on));
    Send(UiInputEvent::Move(0, on + Vector2(60, 0)));  // still on (the button is 160 wide)
    Frame();
    EXPECT_TRUE(gas->pressed());
    // 200 up is past the half height of 80. The release comes with the move itself, without
    // waiting for the finger to lift.
    Send(UiInputEvent::Move(0, on + Vector2(0, 200)));  // off
    Frame();
    EXPECT_FALSE(gas->pressed());
    Send(UiInputEvent::Move(0, on));  // back on: the press is over
    Send(UiInputEvent::Up(0, on));
    Frame();
    EXPECT_FALSE(gas->pressed());
    EXPECT_EQ(Take(), (Log{"gas press", "gas release"}));

    // A press that ends on another button clicks neither.
    Send(UiInputEvent::Down(0, Centre(gas)));
    // Sliding onto brake does not press it, because the finger did not go down there.
    Send(UiInputEvent::Move(0, Centre(brake)));
    Send(UiInputEvent::Up(0, Centre(brake)));
    Frame();
    EXPECT_EQ(Take(), (Log{"gas press", "gas release"}));
}

TEST_F(ButtonTest, TouchesFromTheInputSystemReachTheButtons) {
    Frame();
    InputSystem& input = InputSystem::Get();
    input.QueueTouch(0, PointerPhase::Down, Centre(gas));
    input.QueueTouch(1, PointerPhase::Down, Centre(brake));
    // Space is bound to neither button, so it must leave no trace in the log.
    input.QueueKey(KeyCode::Space, true);
    Frame();
    EXPECT_TRUE(gas->pressed());
    EXPECT_TRUE(brake->pressed());
    input.QueueTouch(1, PointerPhase::Up, Centre(brake));
    Frame();
    EXPECT_TRUE(gas->pressed());
    EXPECT_FALSE(brake->pressed());
    // Unlike Up, a cancelled touch releases without a click, even over the button.
    input.QueueTouch(0, PointerPhase::Cancel, Centre(gas));
    Frame();
    EXPECT_FALSE(gas->pressed());
    EXPECT_EQ(Take(),
              (Log{"gas press", "brake press", "brake release", "brake click", "gas release"}));
}

TEST_F(ButtonTest, ASecondPressOfTheSameFingerCancelsTheFirst) {
    Frame();
    Send(UiInputEvent::Down(0, Centre(gas)));
    // One finger can hold only one button, so a new Down has to end the old hold first; otherwise
    // gas would stay pressed with nothing left to release it.
    Send(UiInputEvent::Down(0, Centre(brake)));  // the release of the first was lost
    Frame();
    EXPECT_FALSE(gas->pressed());
    EXPECT_TRUE(brake->pressed());
    Send(UiInputEvent::Up(0, Centre(brake)));
    Frame();
    EXPECT_EQ(Take(),
              (Log{"gas press", "gas release", "brake press", "brake release", "brake click"}));
}

TEST_F(ButtonTest, OnlyInteractableButtonsReactAndDisablingReleases) {
    Frame();
    gas->interactable = false;
    Send(UiInputEvent::Down(0, Centre(gas)));
    // The whole press is ignored: no press, release or click is logged.
    Send(UiInputEvent::Up(0, Centre(gas)));
    Frame();
    EXPECT_TRUE(Take().empty());
    gas->interactable = true;
    Send(UiInputEvent::Down(0, Centre(gas)));
    Frame();
    gas->sceneObject().SetActive(false);  // e.g. the controls hidden at a crash
    // No Frame runs in between, so switching the object off must itself release the button, at
    // once.
    EXPECT_FALSE(gas->pressed());
    EXPECT_EQ(Take(), (Log{"gas press", "gas release"}));
    // The finger lifts after its hold has ended, so nothing more may be logged.
    Send(UiInputEvent::Up(0, Centre(gas)));
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonTest, PressedButtonsShowTheirPressedTint) {
    Image* img = gas->image();
    // An ASSERT, because the pointer is dereferenced below.
    ASSERT_NE(img, nullptr);
    Frame();
    EXPECT_EQ(img->stateTint, gas->normalColor);
    Send(UiInputEvent::Down(0, Centre(gas)));
    Frame();
    EXPECT_EQ(img->stateTint, gas->pressedColor);
    // The finger is still down here, yet the disabled tint wins over the pressed one.
    gas->interactable = false;
    Frame();
    EXPECT_EQ(img->stateTint, gas->disabledColor);
}

TEST_F(ButtonTest, DraggingAScrollViewLetsGoOfTheButtonUnderTheFinger) {
    UiRect* view = Widget("view", root(), {0.5f, 0.5f}, {0, 0}, {400, 200});
    view->sceneObject().AddComponent<Image>();
    UiRect* content = Widget("content", view->sceneObject(), {0.5f, 0.5f}, {0, 0}, {1200, 200});
    auto* scroll = view->sceneObject().AddComponent<ScrollView>();
    scroll->content = content;
    scroll->vertical = false;
    content->transform().SetParent(&view->transform(), false);
    gas->transform().SetParent(&content->transform(), false);
    // Placed again because the corner anchor and offset were meant for the root; now gas sits at
    // the middle of the content, 100 wide.
    gas->sceneObject().GetComponent<UiRect>()->Place({0.5f, 0.5f}, {0, 0}, {100, 100});
    Frame();
    Vector2 at = Centre(gas);
    Send(UiInputEvent::Down(0, at));
    // 40 is less than the half width of 50, so the finger is still within the button's original
    // bounds: it is the drag that takes the press away, not leaving the button.
    Send(UiInputEvent::Move(0, at + Vector2(40, 0)));
    Send(UiInputEvent::Up(0, at + Vector2(40, 0)));
    Frame();
    EXPECT_EQ(Take(), (Log{"gas press", "gas release"}));
    // The content follows the finger by the full 40. At 1200 wide in a 400 wide view it has 400 to
    // spare on each side, so no edge is reached.
    EXPECT_NEAR(content->anchoredPosition().x, 40, 1e-3f);
}

}  // namespace
}  // namespace gpr

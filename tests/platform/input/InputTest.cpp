/*
 * Feeds queued key, mouse, touch and focus events to the input system, runs engine frames, and
 * checks what the static Input queries report afterwards. Queued events take effect only when a
 * frame runs, so the tests queue first, call Frame, and read last. Down and up edges, touch phases
 * and pointer events describe the latest frame alone, while held keys and ramped axis values carry
 * over from one frame to the next. That carry-over is why the order of steps inside a test
 * matters.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

class InputTest : public ::testing::Test {
  protected:
    // The default step moves an axis of rate 3 by 0.3. Tests that check edges or phases do not
    // depend on the length.
    void Frame(float dt = 0.1f) { engine.Frame(dt); }
    Engine engine;
    // Members are initialised in declaration order, so Get() runs after the engine above has been
    // constructed. Keep the two in this order.
    InputSystem& input = InputSystem::Get();
};

// One row of the ramp script. Rows are not independent: held keys and the axis value carry over,
// so inserting or reordering a row changes what the later ones must expect.
struct RampStep {
    const char* what;
    std::vector<KeyCode> press;
    std::vector<KeyCode> release;
    int frames;      // of 0.05 s each
    float expected;  // GetAxis("Horizontal") afterwards
    float expectedRaw;
};

// Each frame moves the axis by 3 * 0.05 = 0.15. Two frames of right arrow give 0.3, and eight more
// would reach 1.5 but stop at 1. On the reversal the value drops from 1 to 0 before moving, giving
// -0.15; without the snap it would be 0.85. Release has no snap: -0.6 goes back to -0.45.
TEST_F(InputTest, HorizontalAxisRampsSnapsOnReversalAndFallsBack) {
    // Sensitivity and gravity 3 units/s, snap on: the common game-engine keyboard axis.
    const RampStep steps[] = {
        {"rest", {}, {}, 1, 0.0f, 0.0f},
        {"right arrow for 0.1 s", {KeyCode::RightArrow}, {}, 2, 0.3f, 1.0f},
        {"still held, 0.5 s in all: capped at 1", {}, {}, 8, 1.0f, 1.0f},
        {"reversal to A snaps to 0, then ramps",
         {KeyCode::A},
         {KeyCode::RightArrow},
         1,
         -0.15f,
         -1.0f},
        {"A held 0.15 s more", {}, {}, 3, -0.6f, -1.0f},
        {"released: falls back at 3/s", {}, {KeyCode::A}, 1, -0.45f, 0.0f},
        {"and stops at 0", {}, {}, 10, 0.0f, 0.0f},
        {"D and left arrow together cancel", {KeyCode::D, KeyCode::LeftArrow}, {}, 2, 0.0f, 0.0f},
        {"left arrow let go: D alone", {}, {KeyCode::LeftArrow}, 2, 0.3f, 1.0f},
    };
    for (const auto& s : steps) {
        for (KeyCode k : s.press)
            input.QueueKey(k, true);
        // Presses and releases of a row are all queued before its first frame, so the reversal row
        // is seen as one change, with no frame in which both keys or neither are held.
        for (KeyCode k : s.release)
            input.QueueKey(k, false);
        for (int i = 0; i < s.frames; ++i)
            Frame(0.05f);
        // The ramped value is a sum of float steps and needs a tolerance. The raw value is exactly
        // -1, 0 or 1, so it is compared for equality.
        EXPECT_NEAR(Input::GetAxis("Horizontal"), s.expected, 1e-4f) << s.what;
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), s.expectedRaw) << s.what;
    }
}

// With a time scale of 0 the axis must still move by 3 * 0.1 = 0.3, which holds only if it ramps
// on the unscaled frame time.
TEST_F(InputTest, AxesRunOnRealTimeSoTheyWorkWhilePaused) {
    Time::SetTimeScale(0.0f);
    input.QueueKey(KeyCode::W, true);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.3f, 1e-4f);
    // The scale is set through a static call, not on the fixture, so it is put back by hand.
    // EXPECT_NEAR does not leave the test on failure, so this line is reached either way.
    Time::SetTimeScale(1.0f);
}

TEST_F(InputTest, UnknownAxisReadsZeroAndIsReportedOnce) {
    // Must exist before the first GetAxis, because the error is logged on that call and not
    // repeated on the second.
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Jump"), 1);
    // Defining the axis after the failed lookups must make the same name work. At a rate of 10,
    // one 0.05 s frame gives 0.5.
    input.DefineAxis({"Jump", {}, {KeyCode::Space}, 10.0f, 10.0f, false});
    input.QueueKey(KeyCode::Space, true);
    Frame(0.05f);
    EXPECT_NEAR(Input::GetAxis("Jump"), 0.5f, 1e-4f);
}

// GetKeyDown and GetKeyUp are true just for the frame that took in the change, while GetKey
// follows the held state across frames.
TEST_F(InputTest, KeyEdgesLastOneFrame) {
    input.QueueKey(KeyCode::Space, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKey());
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    input.QueueKey(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    // A tap inside one frame still shows both edges.
    input.QueueKey(KeyCode::Return, true);
    input.QueueKey(KeyCode::Return, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    // Events wait for the next input step: nothing changes mid-frame.
    input.QueueKey(KeyCode::Escape, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, TwoFingersPressMoveAndReleaseIndependently) {
    input.QueueTouch(0, PointerPhase::Down, {100, 100});
    input.QueueTouch(1, PointerPhase::Down, {900, 100});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    input.QueueTouch(1, PointerPhase::Move, {910, 120});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(10, 20));
    // Finger 0 rested, so it is still listed as a touch but adds no pointer event; the single
    // event belongs to finger 1.
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].delta, Vector2(10, 20));
    input.QueueTouch(0, PointerPhase::Up, {100, 100});
    Frame();
    // A lifted finger stays in the list for the frame of its release, so that Ended can be seen,
    // and leaves on the next one. Finger 1 then moves to index 0, which is why an index must not
    // be taken for a finger id.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    // Moves and releases of fingers that are not down mean nothing.
    input.QueueTouch(5, PointerPhase::Move, {1, 1});
    input.QueueTouch(5, PointerPhase::Up, {1, 1});
    Frame();
    EXPECT_TRUE(Input::pointerEvents().empty());
}

TEST_F(InputTest, PointerEventsKeepArrivalOrderAcrossMouseAndTouch) {
    input.QueueMouseMove({5, 5});  // hover: no event, position only
    input.QueueMouseButton(0, true, {10, 10});
    input.QueueTouch(0, PointerPhase::Down, {300, 300});
    input.QueueMouseMove({14, 13});
    input.QueueMouseButton(0, false, {14, 13});
    input.QueueMouseMove({50, 50});  // button up again: no event
    Frame();
    const auto& e = Input::pointerEvents();
    // Six queued calls give four events: mouse down, touch down, mouse move, mouse up. The two
    // moves made with no button down add none.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].pointerId, kMousePointerId);
    EXPECT_EQ(e[0].phase, PointerPhase::Down);
    EXPECT_EQ(e[1].pointerId, 0);
    EXPECT_EQ(e[2].phase, PointerPhase::Move);
    // Measured from the press at (10, 10) to (14, 13), not from the earlier hover at (5, 5).
    EXPECT_EQ(e[2].delta, Vector2(4, 3));
    EXPECT_EQ(e[3].phase, PointerPhase::Up);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(50, 50));
    Frame();
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, LosingFocusReleasesEverythingHeld) {
    input.QueueKey(KeyCode::RightArrow, true);
    input.QueueMouseButton(1, true, {1, 1});
    input.QueueTouch(3, PointerPhase::Down, {2, 2});
    Frame();
    input.QueueFocusLost();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    // The loss acts as a release with its own up edge, so code waiting for the key to come up
    // still sees it.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // One cancel for the held mouse button and one for finger 3; the key has no pointer event.
    // Cancel rather than Up lets a receiver tell an interrupted press from a finished one.
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_EQ(Input::pointerEvents()[0].phase, PointerPhase::Cancel);
    EXPECT_EQ(Input::pointerEvents()[1].phase, PointerPhase::Cancel);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
}  // namespace gpr

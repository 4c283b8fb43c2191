// SDL events on a real window reach Input: keys, the axis, and pointers in bottom-left pixels.
#include "platform/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/render/GlTestWindow.h"

namespace gpr {
namespace {

// Test programs running side by side share one X server, and their windows take the focus
// from each other; a focus loss releases everything held, which is right for a player but not
// for a scripted test. The test's own window events carry this mark and pass.
constexpr Sint32 kOwnEvent = 4242;

int DropFocusChanges(void*, SDL_Event* e) {
    const bool focus =
        e->type == SDL_WINDOWEVENT &&
        (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
         e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
         e->window.event == SDL_WINDOWEVENT_MINIMIZED ||
         e->window.event == SDL_WINDOWEVENT_RESTORED || e->window.event == SDL_WINDOWEVENT_HIDDEN ||
         e->window.event == SDL_WINDOWEVENT_SHOWN);
    return focus && e->window.data1 != kOwnEvent ? 0 : 1;
}

class SdlInputTest : public GlWindowTest {
  protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SDL_SetEventFilter(DropFocusChanges, nullptr);
        AttachWindowInput(engine, *window);
    }
    void TearDown() override { SDL_SetEventFilter(nullptr, nullptr); }
    void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        Push(e);
    }
    void Frame() {
        window->PollEvents();
        engine.Frame(0.05f);
    }
    void WindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window->sdlWindow());
        e.window.data1 = kOwnEvent;
        Push(e);
    }
};

// Losing the focus, being minimised or hidden puts the game in the background (a running
// level pauses, sound holds) and releases what was held; the focus coming back ends it.
TEST_F(SdlInputTest, LeavingTheWindowPutsTheGameInTheBackground) {
    const int before = Application::backgroundings();
    for (Uint8 away :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        Key(SDLK_d, true);
        Frame();
        ASSERT_TRUE(Input::GetKey(KeyCode::D));
        WindowEvent(away);
        Frame();
        EXPECT_TRUE(Application::inBackground()) << static_cast<int>(away);
        if (away == SDL_WINDOWEVENT_FOCUS_LOST) {
            EXPECT_FALSE(Input::GetKey(KeyCode::D)) << "nothing stays held";
        }
        WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Frame();
        EXPECT_FALSE(Application::inBackground()) << static_cast<int>(away);
        Key(SDLK_d, false);
        Frame();
    }
    EXPECT_EQ(Application::backgroundings(), before + 3);
}

TEST_F(SdlInputTest, KeysDriveTheHorizontalAxisAndKeyQueries) {
    Key(SDLK_d, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.15f, 1e-4f);
    Key(SDLK_d, false);
    Key(SDLK_LEFT, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::D));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-4f);
    // A key held down repeats in SDL; repeats are not new presses.
    SDL_Event rep{};
    rep.type = SDL_KEYDOWN;
    rep.key.keysym.sym = SDLK_LEFT;
    rep.key.repeat = 1;
    Push(rep);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
}

TEST_F(SdlInputTest, MouseAndFingersArriveInBottomLeftPixels) {
    const int h = window->height();
    const float sx =
        static_cast<float>(window->drawableWidth()) / static_cast<float>(window->width());
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 0;  // top row of the window
    Push(down);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 987654321;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;  // a quarter of the way up from the bottom
    Push(finger);
    Frame();
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    // The press's own position (the desktop's real pointer may move the mouse afterwards).
    ASSERT_FALSE(Input::pointerEvents().empty());
    const PointerEvent& press = Input::pointerEvents()[0];
    EXPECT_EQ(press.pointerId, kMousePointerId);
    EXPECT_NEAR(press.position.x, 10.5f * sx, 1e-3f);
    EXPECT_NEAR(press.position.y, (static_cast<float>(h) - 0.5f) * sx, 1e-3f);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);  // small ids, like a phone's
    EXPECT_NEAR(t.position.x, 0.25f * static_cast<float>(window->drawableWidth()), 1e-3f);
    EXPECT_NEAR(t.position.y, 0.25f * static_cast<float>(window->drawableHeight()), 1e-3f);
    // The mouse echo SDL makes of a touch is not a second pointer.
    SDL_Event echo{};
    echo.type = SDL_MOUSEBUTTONDOWN;
    echo.button.which = SDL_TOUCH_MOUSEID;
    echo.button.button = SDL_BUTTON_RIGHT;
    Push(echo);
    finger.type = SDL_FINGERUP;
    Push(finger);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(1));
    int fingerUps = 0;
    for (const PointerEvent& e : Input::pointerEvents())
        fingerUps += e.pointerId == 0 && e.phase == PointerPhase::Up ? 1 : 0;
    EXPECT_EQ(fingerUps, 1);
}

TEST_F(SdlInputTest, SeveralFingersKeepTheirOwnSmallIds) {
    auto finger = [this](Uint32 type, SDL_FingerID id, float x) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = 0.5f;
        Push(e);
    };
    // Where each small id is now, -1 for none.
    auto xOf = [this](int fingerId) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.fingerId == fingerId)
                return t.position.x / static_cast<float>(window->drawableWidth());
        }
        return -1.0f;
    };
    const SDL_FingerID a = 0x7000000000000001LL;
    const SDL_FingerID b = 42;
    const SDL_FingerID c = -5;
    finger(SDL_FINGERDOWN, a, 0.1f);
    finger(SDL_FINGERDOWN, b, 0.5f);
    finger(SDL_FINGERDOWN, c, 0.9f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_NEAR(xOf(0), 0.1f, 1e-3f);
    EXPECT_NEAR(xOf(1), 0.5f, 1e-3f);
    EXPECT_NEAR(xOf(2), 0.9f, 1e-3f);
    // The first lifts and another moves; a new finger takes the free id, the others keep theirs.
    finger(SDL_FINGERUP, a, 0.1f);
    finger(SDL_FINGERMOTION, c, 0.8f);
    Frame();
    finger(SDL_FINGERDOWN, 77, 0.3f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_NEAR(xOf(0), 0.3f, 1e-3f);
    EXPECT_NEAR(xOf(1), 0.5f, 1e-3f);
    EXPECT_NEAR(xOf(2), 0.8f, 1e-3f);
}

TEST_F(SdlInputTest, F3TogglesTheFrameTimeOverlay) {
    ASSERT_FALSE(RenderSystem::Get().showFrameStats);
    Key(SDLK_F3, true);
    Frame();
    EXPECT_TRUE(RenderSystem::Get().showFrameStats);
    EXPECT_GT(RenderSystem::Get().stats().overlayQuads, 20);
    Key(SDLK_F3, false);
    Key(SDLK_F3, true);
    Frame();
    EXPECT_FALSE(RenderSystem::Get().showFrameStats);
    EXPECT_EQ(RenderSystem::Get().stats().overlayQuads, 0);
}

TEST_F(SdlInputTest, ControllerEventsFromTheQueueHoldTheirKeys) {
    SDL_Event start{};
    start.type = SDL_CONTROLLERBUTTONDOWN;
    start.cbutton.which = 4;
    start.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    Push(start);
    SDL_Event trigger{};
    trigger.type = SDL_CONTROLLERAXISMOTION;
    trigger.caxis.which = 4;
    trigger.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    trigger.caxis.value = 32767;
    Push(trigger);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::GamepadStart));
    EXPECT_TRUE(Input::GetKey(KeyCode::GamepadRightTrigger));
    // Unplugged with the trigger still pulled: nothing stays held.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 4;
    Push(removed);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::GamepadRightTrigger));
    EXPECT_FALSE(Input::GetKey(KeyCode::GamepadStart));
}

}  // namespace
}  // namespace gpr

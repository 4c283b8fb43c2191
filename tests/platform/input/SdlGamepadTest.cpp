// Game-controller events, as SDL delivers them, become held keys; no window needed.
#include "platform/input/SdlGamepad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

// The event type and the state field both carry the direction and are set together so they agree,
// as in events from SDL itself.
SDL_Event ButtonEvent(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The value must fit SDL's signed 16-bit range, -32768 to 32767, because the cast below would
// change anything larger.
SDL_Event AxisEvent(SDL_JoystickID pad, SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

// In a removal event, which is the joystick instance id, the same number that button and axis
// events carry. In an added event it is a device index instead.
SDL_Event Removed(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// A virtual controller with every standard axis and button: its device index, or -1.
int AttachVirtualPad() {
    // Zeroing first leaves the optional callbacks null. SDL checks the version field, so it has to
    // be filled in before attaching.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    return SDL_JoystickAttachVirtualEx(&desc);
}

// Stick and trigger travel as SDL reports it.
int Travel(float fraction) {
    // The cast drops the fraction: 0.45 gives 14745 and 0.55 gives 18021, on either side of half
    // travel. Full negative travel, -32768, cannot be reached from -1, so the cases write it out.
    return static_cast<int>(fraction * 32767.0f);
}

// Takes the keys from GamepadA up to Count as one unbroken run at the end of the enum. A
// controller key added inside that run is checked automatically; one placed before GamepadA would
// be missed, and any other kind of key placed after it would be checked as well.
const std::vector<KeyCode>& GamepadKeys() {
    static const std::vector<KeyCode> keys = [] {
        std::vector<KeyCode> k;
        for (int i = static_cast<int>(KeyCode::GamepadA); i < static_cast<int>(KeyCode::Count); ++i)
            k.push_back(static_cast<KeyCode>(i));
        return k;
    }();
    return keys;
}

// The events of one step are all delivered before a single frame, so a step checks their combined
// result and not the states in between.
struct Step {
    std::vector<SDL_Event> events;
    std::vector<KeyCode> held;  // every controller key held afterwards, none else
};

// The steps of a case share one engine and one SdlGamepads, so what is held, and by which
// controller, carries on from step to step.
struct Case {
    const char* what;
    std::vector<Step> steps;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without
// it, a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class SdlGamepadTest : public ::testing::TestWithParam<Case> {};

// Every case starts from a new engine and SdlGamepads. After each step all controller keys are
// compared, not just the listed ones, so a key that is wrongly still held fails too.
TEST_P(SdlGamepadTest, EventsHoldExactlyTheirKeys) {
    Engine engine;
    InputSystem& input = engine.GetOrAddSystem<InputSystem>();
    // Declared after the engine, so it is destroyed before the engine and the input system it was
    // given.
    SdlGamepads pads(input);
    const Case& c = GetParam();
    for (size_t s = 0; s < c.steps.size(); ++s) {
        SCOPED_TRACE(std::string(c.what) + ", step " + std::to_string(s));
        for (const SDL_Event& e : c.steps[s].events) {
            pads.OnEvent(e);
            // The window bridge lets the input system drop everything on a focus loss.
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                input.QueueFocusLost();
        }
        engine.Frame(1.0f / 60.0f);
        for (KeyCode k : GamepadKeys()) {
            bool expected = std::count(c.steps[s].held.begin(), c.steps[s].held.end(), k) != 0;
            EXPECT_EQ(Input::GetKey(k), expected) << "key " << static_cast<int>(k);
        }
    }
}

using K = KeyCode;
// Two distinct instance ids stand for two controllers. No added event is sent for either, so the
// cases also show that keys follow the button and axis events alone, without an opened device.
constexpr SDL_JoystickID kPad = 7;
constexpr SDL_JoystickID kOther = 9;

// The trigger has separate press and release points: 0.45 does not press, 0.55 does, 0.4 keeps it
// held and 0.3 lets go. So 0.4 means held or not held depending on what came before. The unplug
// and focus cases use this: after either one, 0.4 must hold nothing, which proves the earlier
// press was forgotten, and 0.6 presses afresh. Tests are named by index because the descriptions
// contain spaces, which GoogleTest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Controllers, SdlGamepadTest,
    ::testing::Values(
        Case{"buttons press and release their keys",
             {{{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_START, true),
                ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true),
                ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)},
               {K::GamepadStart, K::GamepadLeftShoulder, K::GamepadDpadRight}},
              {{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_START, false)},
               {K::GamepadLeftShoulder, K::GamepadDpadRight}},
              {{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false),
                ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false)},
               {}}}},
        Case{
            "a trigger presses past half way and lets go below a third",
            {{{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Travel(0.45f))}, {}},
             {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Travel(0.55f))},
              {K::GamepadRightTrigger}},
             {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Travel(0.4f))},
              {K::GamepadRightTrigger}},
             {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Travel(0.3f))}, {}},
             {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767)}, {K::GamepadLeftTrigger}}}},
        Case{"a stick holds one direction at a time",
             {{{AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, -32768)}, {K::GamepadLeftStickLeft}},
              // swung across in one report: the old side lets go, the new one holds
              {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, 32767)}, {K::GamepadLeftStickRight}},
              {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, 0),
                AxisEvent(kPad, SDL_CONTROLLER_AXIS_RIGHTY, -32768),  // y grows downwards
                AxisEvent(kPad, SDL_CONTROLLER_AXIS_RIGHTX, Travel(0.8f))},
               {K::GamepadRightStickUp, K::GamepadRightStickRight}},
              {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTY, Travel(0.9f)),
                AxisEvent(kPad, SDL_CONTROLLER_AXIS_RIGHTX, Travel(-0.9f))},
               {K::GamepadLeftStickDown, K::GamepadRightStickUp, K::GamepadRightStickLeft}}}},
        Case{"a key two controllers hold goes up with the last",
             {{{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, true),
                ButtonEvent(kOther, SDL_CONTROLLER_BUTTON_A, true)},
               {K::GamepadA}},
              {{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, false)}, {K::GamepadA}},
              // a repeated release of the same controller does not count twice
              {{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, false)}, {K::GamepadA}},
              {{ButtonEvent(kOther, SDL_CONTROLLER_BUTTON_A, false)}, {}}}},
        Case{"unplugging lets go of what the controller held, not of the others",
             {{{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_B, true),
                AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
                ButtonEvent(kOther, SDL_CONTROLLER_BUTTON_B, true),
                ButtonEvent(kOther, SDL_CONTROLLER_BUTTON_X, true)},
               {K::GamepadB, K::GamepadRightTrigger, K::GamepadX}},
              {{Removed(kPad)}, {K::GamepadB, K::GamepadX}},
              {{Removed(kOther)}, {}},
              // plugged in again, it starts from nothing held
              {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Travel(0.4f))}, {}}}},
        Case{"a focus loss lets go; what is still pushed must be pushed again",
             {{{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767),
                ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_Y, true)},
               {K::GamepadLeftTrigger, K::GamepadY}},
              {{FocusLost()}, {}},
              {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, Travel(0.4f))}, {}},
              {{AxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, Travel(0.6f))},
               {K::GamepadLeftTrigger}}}},
        Case{"buttons and axes it does not know hold nothing",
             {{{ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_GUIDE, true),
                ButtonEvent(kPad, SDL_CONTROLLER_BUTTON_MAX, true),
                AxisEvent(kPad, SDL_CONTROLLER_AXIS_MAX, 32767)},
               {}}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

// A failed open must leave one warning and no counted controller.
TEST(SdlGamepadPlug, AControllerThatCannotBeOpenedIsReportedAndIgnored) {
    Engine engine;
    InputSystem& input = engine.GetOrAddSystem<InputSystem>();
    SdlGamepads pads(input);
    // Created after SdlGamepads, so it counts what the event causes and not what construction may
    // log.
    LogCapture log;
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 1000;  // a device index no joystick has
    pads.OnEvent(added);
    EXPECT_EQ(log.Count(LogLevel::Warning, "game controller could not be opened"), 1);
    EXPECT_EQ(pads.controllers(), 0);
}

// A controller plugged in while the game runs (SDL's virtual joystick, through SDL's own event
// queue): it is opened, its buttons and triggers hold keys, and unplugging it lets go of them.
TEST(SdlGamepadPlug, AControllerPluggedInLaterDrivesKeysUntilUnplugged) {
    Engine engine;
    InputSystem& input = engine.GetOrAddSystem<InputSystem>();
    SdlGamepads pads(input);
    // SDL's queue is emptied before the engine frame, so input that SDL has reported shows up in
    // that same frame. Polling also makes SDL update its joysticks, which turns changed virtual
    // buttons and axes into events.
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            pads.OnEvent(e);
        engine.Frame(1.0f / 60.0f);
    };
    frame();
    // The later counts of 1 and 0 only mean something if no controller is present at the start, so
    // the test stops here otherwise.
    ASSERT_EQ(pads.controllers(), 0);
    const int device = AttachVirtualPad();
    ASSERT_GE(device, 0) << SDL_GetError();
    // Delivers the added event for the new device, which is what makes SdlGamepads open it.
    frame();
    ASSERT_EQ(pads.controllers(), 1);
    // SDL finds a joystick by instance id only once it has been opened, so this lookup has to
    // follow the frame above. The device index is first turned into the instance id.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    // Setting a virtual button or axis only stores the new state; the events come with the next
    // poll, inside frame().
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), 0);
    frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::GamepadStart));
    EXPECT_TRUE(Input::GetKey(KeyCode::GamepadRightTrigger));
    ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 0), 0);
    frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::GamepadStart));
    // Releasing the button must not disturb the trigger, which has had no new report since it was
    // pulled.
    EXPECT_TRUE(Input::GetKey(KeyCode::GamepadRightTrigger));
    // Unplugged with the trigger still pulled.
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    frame();
    // No trigger report brings it back to rest, so the up edge can come only from handling the
    // removal.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::GamepadRightTrigger));
    EXPECT_FALSE(Input::GetKey(KeyCode::GamepadRightTrigger));
    EXPECT_EQ(pads.controllers(), 0);
}

// Here the device exists before SdlGamepads does, so no plugging in happens during its life.
TEST(SdlGamepadPlug, AControllerPluggedInBeforeTheStartIsOpenedToo) {
    // A virtual joystick can be attached only while the joystick subsystem runs, and nothing has
    // started it yet in this test. SDL counts these starts, so this one keeps it running until the
    // matching quit at the end.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int device = AttachVirtualPad();
    ASSERT_GE(device, 0) << SDL_GetError();
    {
        // The inner block destroys SdlGamepads and the engine before the device is detached and
        // the subsystem is given up.
        Engine engine;
        InputSystem& input = engine.GetOrAddSystem<InputSystem>();
        SdlGamepads pads(input);
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            pads.OnEvent(e);
        // Exactly one: the device must be picked up, and must not be counted twice if it is both
        // found at the start and announced by an event.
        EXPECT_EQ(pads.controllers(), 1);
    }
    // Must come before the quit below, while the subsystem that owns the device is still held.
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace gpr

/*
 * Works the on-screen driving buttons by finger, key and game controller, and checks that each way
 * reaches the truck alike. A ControlsRig builds the level, the truck and the controls; a test then
 * queues input, runs frames so that it takes effect, and reads the truck's pedal and tilt values,
 * its back motor or the buttons' pressed state. The pedal value is 2 for gas, 1 for brake and 0
 * for neither; the tilt value is 2 for left, 1 for right and 0 for neither.
 */
#include "app/content/ControllerUiScene.h"

#include <gtest/gtest.h>

#include "app/content/CarTemplates.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlGamepad.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/CarController.h"

namespace gpr {
namespace {

// A flat level with a truck under the on-screen controls, past the input adapter's look-up.
struct ControlsRig {
    // The order matters: the store, the systems and the screen size are in place before a scene is
    // built, and the truck exists before the controls are loaded. When car 0 does not load, car
    // stays null and the controls are never built, so a user of the rig must check car first.
    ControlsRig() {
        Prefs::SetStore(MakeMemoryPrefsStore());
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.GetOrAddSystem<UiSystem>();
        engine.RegisterScene("Level", -1, [](Scene&) {
            SceneObject* cam = SceneObject::Create("Main Camera");
            cam->tag = kMainCameraTag;
            cam->AddComponent<Camera>();
            SceneObject* ground = SceneObject::Create("Ground");
            // Flat ground at y = 0 from x = -50 to 500; the truck is set down above it at x = 0, y
            // = 1.5.
            ground->AddComponent<EdgeCollider2D>()->SetPoints({{-50, 0}, {500, 0}});
        });
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        engine.LoadSceneNow("Level");
        auto cars = LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars");
        if (cars.empty() || !cars[0].has_value()) {
            ADD_FAILURE() << "car 0 did not load";
            return;
        }
        car = Instantiate(*MakeCarTemplate(*cars[0]), {0, 1.5f, 0})
                  ->GetComponentInChildren<CarController>();
        // Additive keeps the level and its truck in place; the controls join them.
        engine.LoadSceneNow("ControllerUi", LoadSceneMode::Additive);
        // 30 frames of 1/60 s make 0.5 s.
        Frames(30);  // past the input adapter's 0.3 s look-up
    }
    // The store is set for the whole process, so it must not outlast the rig.
    ~ControlsRig() { Prefs::SetStore(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    // A name that is not found records a failure and gives a default point, so the test goes on
    // instead of reading through null. An object that is found must have a UiRect.
    static Vector2 CentreOf(const char* name) {
        SceneObject* go = SceneObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go != nullptr ? go->GetComponent<UiRect>()->screenRect().center() : Vector2{};
    }
    // The back motor's speed, 0 while the motors are off.
    float Motor() const {
        return car->backWheel->useMotor() ? car->backWheel->motor().motorSpeed : 0;
    }

    Engine engine;
    CarController* car = nullptr;
};

// The on-screen controls over a truck, driven by fingers and keys as a player would.
class ControllerUiTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use car without
    // a check of their own.
    void SetUp() override { ASSERT_NE(car, nullptr); }
    void Frames(int n) { rig.Frames(n); }
    static Vector2 CentreOf(const char* name) { return ControlsRig::CentreOf(name); }
    ControlsRig rig;
    // Must stay below rig: members are initialised in the order they are declared, and this one
    // reads rig.car.
    CarController* car = rig.car;
};

TEST_F(ControllerUiTest, FingersHoldPedalAndTiltAtOnceAndReleaseThemApart) {
    InputSystem& input = InputSystem::Get();
    // The first argument tells the fingers apart, so each Up carries the number of its own Down.
    input.QueueTouch(0, PointerPhase::Down, CentreOf(kGasButton));
    input.QueueTouch(1, PointerPhase::Down, CentreOf(kTiltLeftButton));
    Frames(1);
    EXPECT_EQ(car->HoriTempValue(), 2.0f);
    EXPECT_EQ(car->FlipTemp, 2.0f);
    Frames(20);  // held: still throttling, the motors running
    EXPECT_EQ(car->HoriTempValue(), 2.0f);
    EXPECT_TRUE(car->backWheel->useMotor());
    input.QueueTouch(0, PointerPhase::Up, CentreOf(kGasButton));
    Frames(1);
    EXPECT_EQ(car->HoriTempValue(), 0.0f);
    EXPECT_EQ(car->FlipTemp, 2.0f);  // the other finger still tilts
    input.QueueTouch(1, PointerPhase::Up, CentreOf(kTiltLeftButton));
    // One finger lifts and another lands before the same frame, which must handle both: the tilt
    // ends and the brake begins together.
    input.QueueTouch(2, PointerPhase::Down, CentreOf(kBrakeButton));
    Frames(1);
    EXPECT_EQ(car->FlipTemp, 0.0f);
    EXPECT_EQ(car->HoriTempValue(), 1.0f);
}

TEST_F(ControllerUiTest, KeysHoldTheSameButtons) {
    InputSystem& input = InputSystem::Get();
    // D holds the gas and the down arrow the right tilt, hence the 2 and the 1 below.
    input.QueueKey(KeyCode::D, true);
    input.QueueKey(KeyCode::DownArrow, true);
    Frames(10);
    EXPECT_EQ(car->HoriTempValue(), 2.0f);
    EXPECT_EQ(car->FlipTemp, 1.0f);
    input.QueueKey(KeyCode::D, false);
    input.QueueKey(KeyCode::DownArrow, false);
    Frames(1);
    EXPECT_EQ(car->HoriTempValue(), 0.0f);
    EXPECT_EQ(car->FlipTemp, 0.0f);
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

// How a pedal is held: a key bound to its button, or a finger on it.
struct Hold {
    const char* what;
    const char* button;
    KeyCode key;  // KeyCode::None: a finger
};

// Back motor speed and signed speed per frame: 40 frames held, then 5 released.
std::vector<std::pair<float, float>> DriveTrace(const Hold& h, bool broken) {
    // Each trace gets a rig of its own, so that all start from the same state and can be compared
    // frame by frame.
    ControlsRig rig;
    EXPECT_NE(rig.car, nullptr);
    if (rig.car == nullptr)
        return {};
    // Broken before the pedal is touched, so the whole trace is that of a broken truck.
    if (broken)
        rig.car->Breakeuy();
    InputSystem& input = InputSystem::Get();
    Vector2 at = ControlsRig::CentreOf(h.button);
    auto press = [&](bool down) {
        if (h.key != KeyCode::None)
            input.QueueKey(h.key, down);
        else
            input.QueueTouch(0, down ? PointerPhase::Down : PointerPhase::Up, at);
    };
    std::vector<std::pair<float, float>> trace;
    press(true);
    for (int i = 0; i < 45; ++i) {
        // Queued before the frame runs, so entries 0 to 39 are held and entry 40 is already a
        // released one.
        if (i == 40)
            press(false);
        rig.Frames(1);
        trace.emplace_back(rig.Motor(), rig.car->speedValue());
    }
    return trace;
}

TEST(ControllerUiKeys, AKeyDrivesExactlyLikeTheButtonItHolds) {
    const Hold gasFinger{"finger on gas", kGasButton, KeyCode::None};
    const Hold brakeFinger{"finger on brake", kBrakeButton, KeyCode::None};
    struct Case {
        Hold key;
        const Hold& finger;
    };
    const Case cases[] = {
        {{"D", kGasButton, KeyCode::D}, gasFinger},
        {{"Right", kGasButton, KeyCode::RightArrow}, gasFinger},
        {{"A", kBrakeButton, KeyCode::A}, brakeFinger},
        {{"Left", kBrakeButton, KeyCode::LeftArrow}, brakeFinger},
    };
    for (bool broken : {false, true}) {
        // Each finger trace is taken once per truck state and serves two keys: gas for D and
        // Right, brake for A and Left.
        auto byFinger = DriveTrace(gasFinger, broken);
        auto byFingerBrake = DriveTrace(brakeFinger, broken);
        for (const Case& c : cases) {
            // This compares pointers, not text; it works because the finger holds above were
            // filled from these same constants.
            const auto& expected = c.finger.button == kGasButton ? byFinger : byFingerBrake;
            auto byKey = DriveTrace(c.key, broken);
            // DriveTrace gives an empty list when the truck did not load; the test stops here
            // then.
            ASSERT_EQ(byKey.size(), 45u);
            for (size_t i = 0; i < byKey.size(); ++i) {
                SCOPED_TRACE(std::string(c.key.what) + (broken ? " broken" : "") + " frame " +
                             std::to_string(i));
                // Exact equality is meant: both runs take the same steps at the same frame time,
                // so a key that acted a frame late could show up as a difference.
                EXPECT_EQ(byKey[i].first, expected[i].first);
                EXPECT_EQ(byKey[i].second, expected[i].second);
                EXPECT_GE(byKey[i].second, 0.0f);  // touch never makes the speed negative
                if (broken || i >= 40) {
                    EXPECT_EQ(byKey[i].first, 0.0f);  // released or broken: the motors are off
                }
            }
            if (!broken) {  // held, the pedal drove the motors
                // Two traces of motors that never ran would also match; frame 20 lies in the
                // middle of the hold and rules that out.
                EXPECT_NE(byKey[20].first, 0.0f) << c.key.what;
            }
        }
    }
}

// A game controller, as SDL reports it, holds the same on-screen buttons as keys and fingers.
TEST(ControllerUiGamepad, TriggersSticksShouldersAndStartHoldTheButtons) {
    // These helpers build events by hand, so no device is needed. Press and release carry the same
    // device number, 3, as they would from one controller.
    auto button = [](SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 3;
        e.cbutton.button = static_cast<Uint8>(b);
        return e;
    };
    // SDL reports a stick from -32768 to 32767 and a trigger from 0 to 32767; 0 is the rest
    // position of both.
    auto axis = [](SDL_GameControllerAxis a, int value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = static_cast<Sint16>(value);
        return e;
    };
    struct Case {
        const char* what;
        SDL_Event press;
        SDL_Event release;
        const char* button;  // the one on-screen button it holds
        float hori;          // CarController's pedal state while held
        float flip;          // and its tilt state
    };
    // Each release returns the same control to rest. The left trigger's 30000 shows that a pull
    // short of the full 32767 holds the button too. Start holds the pause button, so its pedal and
    // tilt values stay 0.
    const Case cases[] = {
        {"right trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
         axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), kGasButton, 2, 0},
        {"left trigger", axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000),
         axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0), kBrakeButton, 1, 0},
        {"left stick right", axis(SDL_CONTROLLER_AXIS_LEFTX, 32767),
         axis(SDL_CONTROLLER_AXIS_LEFTX, 0), kGasButton, 2, 0},
        {"left stick left", axis(SDL_CONTROLLER_AXIS_LEFTX, -32768),
         axis(SDL_CONTROLLER_AXIS_LEFTX, 0), kBrakeButton, 1, 0},
        {"d-pad right", button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true),
         button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), kGasButton, 2, 0},
        {"left shoulder", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true),
         button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, false), kTiltLeftButton, 0, 2},
        {"right shoulder", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true),
         button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false), kTiltRightButton, 0, 1},
        {"right stick left", axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768),
         axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), kTiltLeftButton, 0, 2},
        {"right stick right", axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767),
         axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), kTiltRightButton, 0, 1},
        {"start", button(SDL_CONTROLLER_BUTTON_START, true),
         button(SDL_CONTROLLER_BUTTON_START, false), kPauseButton, 0, 0},
    };
    const char* const all[] = {kGasButton, kBrakeButton, kTiltLeftButton, kTiltRightButton,
                               kPauseButton};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each row, so nothing held in one row carries over to the next.
        ControlsRig rig;
        ASSERT_NE(rig.car, nullptr);
        // Made after the rig, whose engine has the InputSystem it takes, and so destroyed before
        // it.
        SdlGamepads pads(InputSystem::Get());
        pads.OnEvent(c.press);
        rig.Frames(5);
        // Looking at all five buttons also catches a control that presses a second one besides its
        // own.
        for (const char* name : all) {
            auto* b = SceneObject::Find(name)->GetComponent<Button>();
            EXPECT_EQ(b->pressed(), std::string(name) == c.button) << name;
        }
        EXPECT_EQ(rig.car->HoriTempValue(), c.hori);
        EXPECT_EQ(rig.car->FlipTemp, c.flip);
        pads.OnEvent(c.release);
        // A single frame has to carry the release through the button to the truck.
        rig.Frames(1);
        EXPECT_FALSE(SceneObject::Find(c.button)->GetComponent<Button>()->pressed());
        EXPECT_EQ(rig.car->HoriTempValue(), 0.0f);
        EXPECT_EQ(rig.car->FlipTemp, 0.0f);
        EXPECT_EQ(rig.Motor(), 0.0f);  // the frame after release, the motors are off
    }
}

}  // namespace
}  // namespace gpr

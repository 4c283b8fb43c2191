#include <gtest/gtest.h>

#include <cmath>

#include "level/UiController.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/time/Time.h"
#include "vehicle/VehicleFixture.h"

namespace gpr {
namespace {

using testing::VehicleTest;

TEST_F(VehicleTest, SpeedCapTestsOnlyXButRescalesTheWholeVelocity) {
    CarController* cc = SpawnCar(0);
    Frames(2);
    struct Case {
        Vector2 in;
        Vector2 out;
    };
    const float cap = cc->maxSpeed;
    Vector2 fast{cap + 0.01f, 20.0f};
    for (Case c : {Case{{cap, 0}, {cap, 0}}, Case{{-cap, 3}, {-cap, 3}},
                   Case{fast, fast.normalized() * cap}}) {
        cc->Body->SetVelocity(c.in);
        cc->Update();
        Vector2 v = cc->Body->velocity();
        EXPECT_NEAR(v.x, c.out.x, 1e-4) << c.in;
        EXPECT_NEAR(v.y, c.out.y, 1e-4) << c.in;
    }
    EXPECT_LT(cc->Body->velocity().x, cap);  // the big vertical speed cut vx below the cap
}

TEST_F(VehicleTest, ThrottleAccumulatesSaturatesAndResetsWhenCoasting) {
    CarController* cc = SpawnCar(0);
    Frames(30);  // settle on the ground
    cc->Body->SetVelocity({0, 0});
    cc->AfterUpdate();  // speed = 0
    cc->Acceleration();
    const float dt = Time::deltaTime();
    cc->Update();
    EXPECT_FLOAT_EQ(cc->accelValue(), dt * cc->motorPower);
    EXPECT_FLOAT_EQ(cc->frontWheel->motor().motorSpeed, -dt * cc->motorPower);
    EXPECT_TRUE(cc->backWheel->useMotor());
    // Held long enough, the motor speed saturates at -motorPower.
    for (int i = 0; i < 200; ++i) {
        cc->Acceleration();
        cc->Update();
    }
    EXPECT_FLOAT_EQ(cc->backWheel->motor().motorSpeed, -cc->motorPower);
    // Reverse shares the accumulator: straight from throttle it starts at its own cap.
    cc->Brake();
    cc->Update();
    EXPECT_FLOAT_EQ(cc->frontWheel->motor().motorSpeed, cc->motorPower / 1.6f);
    // Letting go coasts: the accumulator resets at once and the motors switch off.
    cc->GasBrakeRelease();
    cc->Update();
    EXPECT_EQ(cc->accelValue(), 0.0f);
    EXPECT_FALSE(cc->frontWheel->useMotor());
    EXPECT_FALSE(cc->backWheel->useMotor());
}

TEST_F(VehicleTest, CoastingSlowsBothWheelsByNinePercentPerFrame) {
    CarController* cc = SpawnCar(0);
    Frames(2);
    cc->wheelAngularRr->SetAngularVelocity(400.0f);
    cc->wheelAngularFr->SetAngularVelocity(-200.0f);
    for (int i = 0; i < 3; ++i)
        cc->Update();
    EXPECT_NEAR(cc->wheelAngularRr->angularVelocity(), 400.0f * 0.729f, 0.01f);
    EXPECT_NEAR(cc->wheelAngularFr->angularVelocity(), -200.0f * 0.729f, 0.01f);
}

TEST_F(VehicleTest, ZoomMovesTowardsEightAtRestAndSixteenWhenFast) {
    CarController* cc = SpawnCar(0);
    Frames(2);
    const float step = 10.0f * Time::deltaTime();
    struct Case {
        float vx;
        bool throttle;
        float from;
        float expected;
    };
    for (Case c : {Case{0, false, 15, 15 - step}, Case{0, false, 8.01f, 8},
                   Case{12, true, 15, 15 + step}, Case{12, false, 15, 15}}) {
        cc->cameraDistance = c.from;
        cc->Body->SetVelocity({c.vx, 0});
        cc->AfterUpdate();  // speed from the velocity
        if (c.throttle) {
            cc->Acceleration();
        } else {
            cc->GasBrakeRelease();
        }
        cc->Update();
        EXPECT_NEAR(cc->cameraDistance, c.expected, 1e-4) << c.vx << " " << c.from;
    }
    cc->Update();  // the distance reaches the camera at the next frame's start
    EXPECT_NEAR(camera->transform().position().z, -cc->cameraDistance, 1e-4);
}

TEST_F(VehicleTest, FlipsCountAtThreeQuartersAndRearmOnlyAfterAFullTurn) {
    struct Case {
        std::vector<float> rotations;
        int back;
        int front;
    };
    // Values sit a little past each threshold: degrees go through radians and back.
    const std::vector<Case> cases = {
        {{0, 269.5f}, 0, 0},
        {{0, 270.5f}, 1, 0},
        {{0, 270.5f, 0, 270.5f}, 1, 0},    // rocking back does not recount
        {{0, 270.5f, 360.5f, 630}, 1, 0},  // re-centred at 360.5: next at 630.5
        {{0, 270.5f, 360.5f, 631}, 2, 0},  // a full turn re-arms
        {{0, 270.5f, 361, 632, 722, 993}, 3, 0},
        {{0, -270.5f}, 0, 1},
        {{0, -270.5f, -360.5f, -631}, 0, 2},
        {{0, 270.5f, 360.5f, 90}, 1, 1},  // re-centred at 360.5: front flip at 90.5
    };
    for (const Case& c : cases) {
        Engine e;
        Prefs::SetStore(MakeMemoryPrefsStore());
        SceneObject* ui = SceneObject::Create("Ui");
        auto* uc = ui->AddComponent<UiController>();
        CarController* cc = SpawnCar(0);
        e.Frame(0.001f);  // start the components without a physics step
        for (float r : c.rotations) {
            cc->Body->SetRotation(r);
            cc->PhysicsStep();
        }
        EXPECT_EQ(cc->backFlipTemp, c.back) << ::testing::PrintToString(c.rotations);
        EXPECT_EQ(cc->frontFlipTemp, c.front) << ::testing::PrintToString(c.rotations);
        EXPECT_EQ(uc->awardsShown(), c.back + c.front);
    }
}

TEST_F(VehicleTest, FlipHandsTheAwardToTheDisplay) {
    SceneObject* award = SceneObject::Create("StuntAward");
    award->SetActive(false);
    auto* uc = SceneObject::Create("Ui")->AddComponent<UiController>();
    uc->StuntAward = award;
    CarController* cc = SpawnCar(0);
    Frames(1);
    cc->Body->SetRotation(-275);
    cc->PhysicsStep();
    EXPECT_TRUE(uc->FFlip);
    EXPECT_FALSE(uc->BFlip);
    EXPECT_EQ(uc->stuntType(), "FRONTFLIP +");
    EXPECT_EQ(uc->stuntScore(), 1);
    EXPECT_TRUE(award->activeSelf());
    Frames(5 * 60 + 2);  // the award closes after 5 s
    EXPECT_FALSE(award->activeSelf());
}

TEST_F(VehicleTest, BreakingReleasesTheDriverOnlyWhenThereAreHinges) {
    CarController* cc = SpawnCar(0);
    Frames(2);
    auto hinges = cc->sceneObject().GetComponents<HingeJoint2D>();
    ASSERT_FALSE(hinges.empty());
    cc->Breakeuy();
    EXPECT_TRUE(cc->engineBroke);
    for (auto* h : hinges)
        EXPECT_FALSE(h->enabled());
    cc->FlipL();
    cc->Acceleration();  // ignored once broken
    cc->Update();
    EXPECT_EQ(cc->FlipTemp, 0.0f);
    EXPECT_NE(cc->HoriTempValue(), 2.0f);

    SceneObject* bare = SceneObject::Create("bare");
    bare->AddComponent<Rigidbody2D>();
    auto* lone = bare->AddComponent<CarController>();
    lone->Breakeuy();
    EXPECT_FALSE(lone->engineBroke);
}

// The pitch rises with the wheel's spin in either direction (forward driving spins the wheels
// clockwise, negative), so the engine never falls silent on the way up to speed.
TEST_F(VehicleTest, EnginePitchFollowsTheWheelSpinWithTheSlowMotionDivisorAtTimeScaleFifth) {
    Prefs::SetFloat("SfxVolume", 0.8f);
    CarController* cc = SpawnCar(0);
    Frames(2);
    auto* src = cc->sceneObject().GetComponent<AudioSource>();
    ASSERT_NE(src, nullptr);
    struct Case {
        float scale;
        float divisor;
        float spin;
    };
    for (Case c : {Case{1.0f, 155, -1000}, Case{1.0f, 155, 1000}, Case{1.0f, 155, -517},
                   Case{0.2f, 230, -1000}, Case{0.0f, 155, -1000}, Case{0.5f, 155, 400}}) {
        Time::SetTimeScale(c.scale);
        cc->wheelSpeed->SetAngularVelocity(c.spin);
        cc->Update();
        const float speedWheel = std::fabs(c.spin) * 0.5f * 0.6f;
        EXPECT_NEAR(src->pitch, speedWheel / c.divisor * 0.1f + 0.1f, 1e-5) << c.scale;
        EXPECT_GT(src->pitch, 0.1f) << c.spin;
        EXPECT_FLOAT_EQ(src->volume, 0.8f);
    }
}

TEST_F(VehicleTest, PausedFramesLeaveTheDriveStateAlone) {
    CarController* cc = SpawnCar(0);
    cc->isMobile = true;  // the pedal stays held through the frames
    Frames(30);
    cc->Acceleration();
    Frames(10);
    float accel = cc->accelValue();
    float motor = cc->backWheel->motor().motorSpeed;
    cc->wheelAngularRr->SetAngularVelocity(300.0f);
    Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(cc->accelValue(), accel);  // a held pedal does not pump while paused
    EXPECT_EQ(cc->backWheel->motor().motorSpeed, motor);
    cc->GasBrakeRelease();
    Frames(30);
    EXPECT_FLOAT_EQ(cc->wheelAngularRr->angularVelocity(), 300.0f);  // no coasting decay
    EXPECT_TRUE(cc->backWheel->useMotor());
}

TEST_F(VehicleTest, OnlyKeyboardModeReadsTheHorizontalAxis) {
    struct Case {
        bool isMobile;
        bool broken;
        bool axisDrives;  // holding Left/Right reaches the motors and HoriTemp
    };
    // Keyboard mode copies the axis and drives on it even when broken; touch mode never reads it.
    float x = 0.0f;  // each car on its own stretch of ground
    for (Case c : {Case{false, false, true}, Case{false, true, true}, Case{true, false, false},
                   Case{true, true, false}}) {
        for (KeyCode key : {KeyCode::RightArrow, KeyCode::LeftArrow}) {
            SCOPED_TRACE(::testing::Message() << "mobile " << c.isMobile << " broken " << c.broken
                                              << (key == KeyCode::LeftArrow ? " left" : " right"));
            CarController* cc = SpawnCar(0, x += 100.0f);
            cc->isMobile = c.isMobile;
            Frames(2);
            if (c.broken)
                cc->Breakeuy();
            InputSystem& input = InputSystem::Get();
            input.QueueKey(key, true);
            Frames(10);
            float axis = Input::GetAxis("Horizontal");
            ASSERT_NE(axis, 0.0f);
            EXPECT_EQ(cc->backWheel->useMotor(), c.axisDrives);
            EXPECT_EQ(cc->HoriTempValue(), c.axisDrives ? axis : 0.0f);
            // The signed speed turns negative only on a negative axis read in keyboard mode.
            EXPECT_EQ(cc->speedValue() < 0.0f, c.axisDrives && key == KeyCode::LeftArrow)
                << cc->speedValue();
            input.QueueKey(key, false);
            Frames(30);  // the axis falls back to 0 in a third of a second
            EXPECT_FALSE(cc->backWheel->useMotor());
            DestroyNow(&cc->transform().parent()->sceneObject());
        }
    }
}

TEST_F(VehicleTest, CarInputKeepsAPressMadeBeforeItsLookUp) {
    SceneObject* buttons = SceneObject::Create("Controls");
    auto* input = buttons->AddComponent<CarInput>();
    CarController* cc = SpawnCar(0);
    cc->isMobile = true;  // touch input only
    Frames(2);
    input->Gas();  // 0.03 s in: before the 0.3 s look-up, while the button is held
    input->FlipLeft();
    EXPECT_EQ(cc->HoriTempValue(), 0.0f);
    Frames(20);
    EXPECT_EQ(input->carController.get(), cc);
    EXPECT_EQ(cc->HoriTempValue(), 2.0f);  // the held press took effect at the look-up
    EXPECT_EQ(cc->FlipTemp, 2.0f);
    input->FlipRelease();
    input->ReleaseGasBrake();
    EXPECT_EQ(cc->FlipTemp, 0.0f);
    EXPECT_EQ(cc->HoriTempValue(), 0.0f);
    cc->Breakeuy();
    input->Brake();  // ignored once broken
    EXPECT_EQ(cc->HoriTempValue(), 0.0f);
}

}  // namespace
}  // namespace gpr

namespace gpr {
namespace {

using testing::VehicleTest;

TEST_F(VehicleTest, EveryCarRestsStillAndTurnsABackFlipInABigJump) {
    for (int car = 0; car < static_cast<int>(carFiles.size()); ++car) {
        // At rest on flat ground: no creeping, no jitter.
        CarController* cc = SpawnCar(car, 60.0f * static_cast<float>(car));
        cc->isMobile = true;
        Frames(180);
        float worst = 0;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            worst = std::max(worst, cc->Body->velocity().magnitude());
            worst = std::max(worst, std::fabs(cc->Body->angularVelocity()) * 0.01f);
        }
        EXPECT_LT(worst, 0.02f) << "car " << car;

        // Two seconds of fall with the tilt held: enough for a counted back flip.
        Vector2 p = cc->Body->position();
        for (Rigidbody2D* rb :
             cc->transform().parent()->sceneObject().GetComponentsInChildren<Rigidbody2D>()) {
            Vector2 q = rb->position();
            rb->SetPosition({q.x, q.y + 25.0f});
            rb->SetVelocity({0, 0});
        }
        cc->FlipL();
        int frames = 0;
        while (cc->Body->position().y > p.y + 4.0f && frames < 600) {
            Frames(1);
            ++frames;
        }
        EXPECT_GE(cc->backFlipTemp, 1)
            << "car " << car << " turned only to " << cc->Body->rotation() << " degrees";
        cc->ReleaseFlip();
    }
}

}  // namespace
}  // namespace gpr

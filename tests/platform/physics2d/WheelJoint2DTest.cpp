/*
 * Checks the wheel joint's motor and suspension on a small cart standing on flat ground. Each test
 * builds the cart with the same helper, sets its motors or springs, and runs it until speed or
 * spring travel can be compared with a value worked out by hand. Tests that loop over cases make a
 * new Engine for each, so that one case's ground and cart do not get in the way of the next.
 */
#include "platform/physics2d/WheelJoint2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "PhysicsFixture.h"

namespace gpr::test {
namespace {

constexpr float kWheelRadius = 0.5f;
constexpr float kPi = 3.14159265f;

struct Cart {
    Rigidbody2D* body;
    WheelJoint2D* back;
    WheelJoint2D* front;
};

// A 5 kg cart on two 1 kg wheels, standing on a long flat edge ground.
Cart BuildCart(const JointSuspension2D& suspension, float y = 1.25f) {
    SceneObject* ground = SceneObject::Create("ground");
    ground->AddComponent<EdgeCollider2D>()->SetPoints({{-50, 0}, {0, 0}, {200, 0}});
    auto rubber = std::make_shared<PhysicsMaterial2D>();
    rubber->friction = 1.0f;
    SceneObject* go = SceneObject::Create("cart");
    go->transform().SetPosition({0.0f, y});
    Cart cart{go->AddComponent<Rigidbody2D>(), nullptr, nullptr};
    cart.body->SetMass(5.0f);
    go->AddComponent<BoxCollider2D>()->SetSize({2.0f, 0.4f});
    for (float x : {-0.8f, 0.8f}) {
        SceneObject* w = SceneObject::Create("wheel");
        // At the default y of 1.25 the wheel centres start at 0.55, so wheels of radius 0.5 begin
        // 0.05 above the ground and drop onto it.
        w->transform().SetPosition({x, y - 0.7f});
        auto* rb = w->AddComponent<Rigidbody2D>();
        auto* circle = w->AddComponent<CircleCollider2D>();
        circle->SetRadius(kWheelRadius);
        circle->SetSharedMaterial(rubber);
        auto* joint = go->AddComponent<WheelJoint2D>();
        WheelJoint2DDef def;
        def.connectedBody = rb;
        // The anchor is local to the cart body and falls exactly on the wheel's centre, so the
        // joint starts with no offset.
        def.anchor = {x, -0.7f};
        def.suspension = suspension;
        joint->Configure(def);
        (x < 0.0f ? cart.back : cart.front) = joint;
    }
    return cart;
}

using WheelJoint2DTest = PhysicsTest;

TEST_F(WheelJoint2DTest, MotorDrivesTheCartAtTheSpeedTheMotorAllows) {
    struct Case {
        float motorSpeed;  // degrees per second
        float maxTorque;
        float expectedVx;  // world units per second
    };
    // A wheel rolling without slip moves at spin times radius: 360 degrees per second is 2π × 0.5,
    // about 3.14 units per second. The torque-limited case comes to only 0.1 after 4 s.
    const Case cases[] = {
        {-360.0f, 1000.0f, 2.0f * kPi * kWheelRadius},  // negative spins clockwise: +x
        {180.0f, 1000.0f, -kPi * kWheelRadius},
        {-720.0f, 1000.0f, 4.0f * kPi * kWheelRadius},
        // Torque-limited: 2 wheels × 0.05 / r push 8 kg (wheel inertia included) for 4 s.
        {-360.0f, 0.05f, 2.0f * 0.05f / kWheelRadius / 8.0f * 4.0f},
    };
    for (const Case& c : cases) {
        Engine local;
        Cart cart = BuildCart({});
        for (WheelJoint2D* j : {cart.back, cart.front})
            j->SetMotor({c.motorSpeed, c.maxTorque});
        for (int i = 0; i < 200; ++i)
            local.Frame(Time::fixedDeltaTime);
        EXPECT_NEAR(cart.body->velocity().x, c.expectedVx, 0.005f + std::abs(c.expectedVx) * 0.02f)
            << c.motorSpeed << " deg/s, " << c.maxTorque;
        // The weak motor is still far below its set speed after 4 s, so joint speed is compared
        // only for the strong ones.
        if (c.maxTorque > 1.0f) {
            EXPECT_NEAR(cart.back->jointSpeed(), c.motorSpeed, std::abs(c.motorSpeed) * 0.02f);
        }
    }
}

TEST_F(WheelJoint2DTest, WritingAMotorSwitchesItOnAndCoastingKeepsTheSpeed) {
    Cart cart = BuildCart({});
    EXPECT_FALSE(cart.back->useMotor());
    cart.back->SetMotor({-360.0f, 500.0f});
    cart.front->SetMotor({-360.0f, 500.0f});
    EXPECT_TRUE(cart.back->useMotor());
    EXPECT_EQ(cart.back->motor().motorSpeed, -360.0f);
    Steps(150);
    float cruising = cart.body->velocity().x;
    // Without this stop, a cart that never got going would pass the coasting check below at zero
    // speed.
    ASSERT_GT(cruising, 2.5f);
    cart.back->SetUseMotor(false);
    cart.front->SetUseMotor(false);
    EXPECT_EQ(cart.back->motor().motorSpeed, -360.0f);  // the setting stays for later
    Steps(100);
    EXPECT_NEAR(cart.body->velocity().x, cruising, 0.05f);
    // Held at zero speed by the motor, the cart stops.
    cart.back->SetMotor({0.0f, 500.0f});
    cart.front->SetMotor({0.0f, 500.0f});
    Steps(300);  // skids to a stop, then the body's rocking on the springs dies down
    EXPECT_NEAR(cart.body->velocity().x, 0.0f, 0.01f);
    EXPECT_NEAR(cart.back->jointSpeed(), 0.0f, 1.0f);
}

TEST_F(WheelJoint2DTest, SuspensionSettlesWhereTheSpringCarriesTheLoad) {
    struct Case {
        float frequency;
        float dampingRatio;
    };
    for (Case c : {Case{2.0f, 0.7f}, Case{4.0f, 0.3f}, Case{0.0f, 0.7f}}) {
        Engine local;
        // The suspension takes damping before frequency, the reverse of Case. The greater height
        // makes the cart drop further, so the springs have to settle.
        Cart cart = BuildCart({c.dampingRatio, c.frequency, 90.0f}, 1.5f);
        for (int i = 0; i < 250; ++i)
            local.Frame(Time::fixedDeltaTime);
        // Each spring holds half the cart: stiffness = m·(2πf)² with m = 5·1/(5+1).
        float expected = 0.0f;
        // A frequency of zero is expected to give no spring travel at all, and it would also make
        // the stiffness a zero divisor.
        if (c.frequency > 0.0f) {
            float omega = 2.0f * kPi * c.frequency;
            float stiffness = (5.0f / 6.0f) * omega * omega;
            // At 2 Hz the stiffness is about 131.6, so half the cart's weight, 24.5, presses the
            // spring in by about 0.186.
            expected = 0.5f * 5.0f * 9.81f / stiffness;
        }
        EXPECT_NEAR(cart.back->jointTranslation(), expected, 0.01f + expected * 0.05f)
            << c.frequency << " Hz";
        // Shows that the cart has come to rest, and that the travel was not just read in
        // mid-bounce.
        EXPECT_NEAR(cart.body->velocity().y, 0.0f, 0.01f) << c.frequency << " Hz";
    }
}

}  // namespace
}  // namespace gpr::test

/*
 * Compares simulated bodies with results worked out by hand, from free fall and damping to torque,
 * mass properties and interpolation. The tests create bodies with the fixture's helpers, advance
 * the engine by frames or fixed steps, and read the outcome from the body or its transform.
 * Gravity is switched off where it would blur the quantity under test. Several expected values and
 * tolerances are built on a fixed step of 0.02 s, so changing the step means working them out
 * again.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Physics2D.h"

namespace gpr::test {
namespace {

using Rigidbody2DTest = PhysicsTest;

// The parameter is the gravity scale; each value runs as a separate test with its own engine.
class FreeFall : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(FreeFall, DropMatchesHalfGTSquaredAndScalesWithGravityScale) {
    const float scale = GetParam();
    Rigidbody2D* rb = Ball({0.0f, 100.0f});
    rb->SetGravityScale(scale);
    Run(1.0f);
    // Gravity points down, so its y is negated to give a positive magnitude.
    const float g = -Physics2D::gravity().y;
    const float t = 1.0f;
    float drop = 100.0f - rb->position().y;
    // Box2D integrates velocity first, which overshoots g·t²/2 by at most g·t·dt/2.
    float expected = 0.5f * g * scale * t * t;
    // At scale 1 with g = 9.81 and a step of 0.02 this allows 0.098 on a drop of 4.905. The
    // absolute value keeps the tolerance positive for the negative scale.
    float integratorError = 0.5f * g * std::abs(scale) * t * Time::fixedDeltaTime;
    EXPECT_NEAR(drop, expected, integratorError + 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -g * scale * t, 1e-3f);
}

// Zero must leave the ball hanging where it is, and -0.2 must make it rise, giving a negative
// drop.
INSTANTIATE_TEST_SUITE_P(Scales, FreeFall, ::testing::Values(0.0f, 0.5f, 1.0f, 2.0f, -0.2f));

TEST_F(Rigidbody2DTest, RotationAccumulatesWithoutWrapping) {
    struct Case {
        float spin;  // degrees per second
        float seconds;
        float expected;
    };
    for (Case c : {Case{360.0f, 2.5f, 900.0f}, Case{-360.0f, 2.0f, -720.0f}}) {
        Rigidbody2D* rb = Ball({0.0f, 0.0f});
        rb->SetGravityScale(0.0f);
        rb->SetAngularVelocity(c.spin);
        Run(c.seconds);
        EXPECT_NEAR(rb->rotation(), c.expected, 0.05f) << c.spin;
        // The transform shows the same orientation, wrapped the usual way.
        float shown = rb->transform().eulerAngles().z;
        // The remainder brings the difference into -180 to 180, so whole turns cancel: 900 degrees
        // shown as 180 differs by -720, which gives 0.
        EXPECT_NEAR(std::remainder(shown - c.expected, 360.0f), 0.0f, 0.05f);
        // The next case puts its ball at the same spot, so this one has to go first or the two
        // would collide.
        DestroyNow(&rb->sceneObject());
    }
}

TEST_F(Rigidbody2DTest, DragSlowsMotionAndSpinByItsRatePerSecond) {
    Rigidbody2D* rb = Ball({0.0f, 0.0f});
    rb->SetGravityScale(0.0f);
    rb->SetDrag(0.5f);
    rb->SetAngularDrag(2.0f);
    rb->SetVelocity({10.0f, 0.0f});
    rb->SetAngularVelocity(360.0f);
    Run(1.0f);
    // Box2D's damping divides by (1 + c * dt) each step: about exp(-c) over a second.
    const int steps = 50;
    // The 50 steps are one second at 0.02 s each. Speed falls from 10 to about 6.08, and spin from
    // 360 to about 50.7.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f + 0.5f * 0.02f, -steps), 1e-3f);
    EXPECT_NEAR(rb->angularVelocity(), 360.0f * std::pow(1.0f + 2.0f * 0.02f, -steps), 1e-2f);
    EXPECT_EQ(Ball({5.0f, 0.0f})->angularDrag(), 0.0f);  // undamped unless asked
}

TEST_F(Rigidbody2DTest, TimeScaleZeroStopsPhysicsAndSlowMotionSlowsIt) {
    Rigidbody2D* rb = Ball({0.0f, 50.0f});
    rb->SetVelocity({3.0f, 0.0f});
    Time::SetTimeScale(0.0f);
    // Frames go by but no physics step runs, so the torque added in each must leave the spin at
    // exactly zero.
    for (int i = 0; i < 60; ++i) {
        rb->AddTorque(100.0f);
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(rb->position(), Vector2(0.0f, 50.0f));
    EXPECT_EQ(rb->velocity(), Vector2(3.0f, 0.0f));
    EXPECT_EQ(rb->angularVelocity(), 0.0f);

    Time::SetTimeScale(0.2f);
    Run(1.0f);  // 0.2 s of scaled time: 10 steps
    // Sideways travel is 3 × 0.2 s = 0.6, with no drag to shorten it.
    EXPECT_NEAR(rb->position().x, 0.6f, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, Physics2D::gravity().y * 0.2f, 1e-4f);
}

// Adds a torque every frame update, like the truck's tilt, until a given time.
class Tilter : public Component {
  public:
    float torque = 0.0f;
    double until = 0.0;
    float impulse = 0.0f;  // torque × frame time, summed over the frames it acted
    void Update() override {
        // Tested before the torque is added, so the last acting frame may reach past the limit by
        // up to its own length. That is why the test allows one frame of torque as tolerance.
        if (Time::timeAsDouble() >= until)
            return;
        sceneObject().GetComponent<Rigidbody2D>()->AddTorque(torque);
        impulse += torque * Time::deltaTime();
    }
};

TEST_F(Rigidbody2DTest, TorqueAddedPerFrameGivesTheSameSpinAtAnyFrameRate) {
    const float fps[3] = {30.0f, 50.0f, 144.0f};
    float spin[3];
    for (int k = 0; k < 3; ++k) {
        // A new engine per frame rate restarts the clock, which the fixed limit of 1.0 below
        // depends on.
        Engine local;
        Rigidbody2D* rb = Crate({0.0f, 0.0f});
        rb->SetGravityScale(0.0f);
        auto* tilt = rb->sceneObject().AddComponent<Tilter>();
        tilt->torque = 2.0f;
        tilt->until = 1.0;
        // The second half lets the last frame's impulse in.
        for (int i = 0; i < static_cast<int>(2.0f * fps[k] + 0.5f); ++i)
            local.Frame(1.0f / fps[k]);
        // The body reports degrees per second; the impulse sum needs radians.
        spin[k] = rb->angularVelocity() * 3.14159265f / 180.0f;
        // Each frame's angular impulse arrives whole: spin = Σ torque·Δt / inertia (1/6).
        EXPECT_NEAR(spin[k], tilt->impulse * 6.0f, 1e-3f) << fps[k] << " fps";
    }
    // About 1 s of torque 2 on inertia 1/6 gives 12 rad/s, to within one frame of torque.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(spin[k], 12.0f, 12.0f / 30.0f + 1e-3f) << fps[k] << " fps";
}

TEST_F(Rigidbody2DTest, TorqueInPhysicsStepActsOverTheStep) {
    class FixedTilt : public Component {
      public:
        void PhysicsStep() override { sceneObject().GetComponent<Rigidbody2D>()->AddTorque(1.0f); }
    };
    Rigidbody2D* rb = Crate({0.0f, 0.0f});
    rb->SetGravityScale(0.0f);
    rb->sceneObject().AddComponent<FixedTilt>();
    // PhysicsStep runs once per fixed step, so 50 steps of torque 1 × 0.02 s add up to an angular
    // impulse of 1.
    Steps(50);
    EXPECT_NEAR(rb->angularVelocity() * 3.14159265f / 180.0f, 6.0f, 1e-3f);  // 1 s × 1 / (1/6)
}

TEST_F(Rigidbody2DTest, MassScalesInertiaAndCentreOfMassFollowsShapesUnlessSet) {
    SceneObject* go = SceneObject::Create("bar");
    auto* rb = go->AddComponent<Rigidbody2D>();
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize({2.0f, 1.0f});
    box->SetOffset({1.0f, 0.0f});
    // Inertia is taken about the centre of mass, so the collider's offset adds nothing: (2² + 1²)
    // / 12 at mass 1.
    EXPECT_NEAR(rb->inertia(), (4.0f + 1.0f) / 12.0f, 1e-5f);
    rb->SetMass(3.0f);
    EXPECT_NEAR(rb->inertia(), 3.0f * 5.0f / 12.0f, 1e-5f);
    EXPECT_EQ(rb->centerOfMass(), Vector2(1.0f, 0.0f));
    // From here the set value overrides the one derived from the box, until ResetCenterOfMass
    // below.
    rb->SetCenterOfMass({0.25f, -0.5f});
    EXPECT_EQ(rb->centerOfMass(), Vector2(0.25f, -0.5f));
    go->transform().SetPosition({10.0f, 0.0f});
    go->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});
    Steps(1);
    Vector2 w = rb->worldCenterOfMass();
    // A turn of 90 degrees takes the local (0.25, -0.5) to (0.5, 0.25), and the position adds 10
    // to x.
    EXPECT_NEAR(w.x, 10.5f, 1e-4f);
    EXPECT_NEAR(w.y, 0.25f, 0.01f);  // one step of fall
    rb->ResetCenterOfMass();
    EXPECT_EQ(rb->centerOfMass(), Vector2(1.0f, 0.0f));
}

TEST_F(Rigidbody2DTest, OffCentreMassMakesAPinnedBodySwingDown) {
    struct Case {
        Vector2 com;
        float expectedSign;  // of the angular velocity
    };
    for (Case c : {Case{{1.0f, 0.0f}, -1.0f}, Case{{-1.0f, 0.0f}, 1.0f}}) {
        Rigidbody2D* rb = Crate({0.0f, 0.0f}, {3.0f, 0.5f});
        rb->SetCenterOfMass(c.com);
        rb->sceneObject().AddComponent<HingeJoint2D>();  // pinned to the world at its origin
        Steps(10);
        // A centre of mass to the right of the pin pulls that side down, which is clockwise and
        // negative. Multiplying by the expected sign lets one check serve both cases.
        EXPECT_GT(rb->angularVelocity() * c.expectedSign, 10.0f) << c.com.x;
        // The position is the body's origin, where the pin sits, not its centre of mass, so it
        // holds still during the swing.
        EXPECT_NEAR(rb->position().y, 0.0f, 0.01f);
        DestroyNow(&rb->sceneObject());
    }
}

TEST_F(Rigidbody2DTest, KinematicMovesByVelocityOnlyAndStaticNotAtAll) {
    Rigidbody2D* kin = Crate({0.0f, 0.0f});
    kin->SetBodyType(RigidbodyType2D::Kinematic);
    kin->SetVelocity({1.0f, 0.0f});
    // Neither this torque nor the static body's velocity below may have an effect.
    kin->AddTorque(50.0f);
    Rigidbody2D* fixed = Crate({5.0f, 0.0f});
    fixed->SetBodyType(RigidbodyType2D::Static);
    fixed->SetVelocity({1.0f, 1.0f});
    Run(1.0f);
    EXPECT_NEAR(kin->position().x, 1.0f, 1e-4f);
    EXPECT_EQ(kin->position().y, 0.0f);
    EXPECT_EQ(kin->angularVelocity(), 0.0f);
    EXPECT_EQ(fixed->position(), Vector2(5.0f, 0.0f));
    kin->SetBodyType(RigidbodyType2D::Dynamic);
    Run(0.5f);
    // Half a second of gravity gives about -4.9, which shows that the body answers to forces
    // again.
    EXPECT_LT(kin->velocity().y, -4.0f);
}

TEST_F(Rigidbody2DTest, MovingTheTransformMovesTheBody) {
    Rigidbody2D* rb = Crate({0.0f, 0.0f});
    rb->SetGravityScale(0.0f);
    rb->SetVelocity({1.0f, 0.0f});
    Steps(5);
    rb->transform().SetPosition({20.0f, 5.0f});
    rb->transform().SetEulerAngles({0.0f, 0.0f, 45.0f});
    Steps(1);
    // Moving the transform keeps the velocity, so the single step adds 1 × 0.02 to the new x.
    EXPECT_NEAR(rb->position().x, 20.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->rotation(), 45.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);

    // Setters on the body reach the transform at once, with no step in between.
    rb->SetPosition({-3.0f, 1.0f});
    EXPECT_EQ(rb->transform().position(), Vector3(-3.0f, 1.0f, 0.0f));
    rb->SetRotation(400.0f);
    // The body keeps the full 400 degrees, while the transform wraps them to 40.
    EXPECT_NEAR(rb->rotation(), 400.0f, 1e-3f);
    EXPECT_NEAR(rb->transform().eulerAngles().z, 40.0f, 1e-3f);
}

TEST_F(Rigidbody2DTest, InterpolatedBodyMovesEveryFrameBetweenTheLastTwoSteps) {
    Rigidbody2D* smooth = Crate({0.0f, 0.0f}, {1.0f, 1.0f}, "smooth");
    smooth->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    // Placed 10 units away so that the two crates never touch and differ only in interpolation.
    Rigidbody2D* plain = Crate({0.0f, 10.0f}, {1.0f, 1.0f}, "plain");
    for (Rigidbody2D* rb : {smooth, plain}) {
        rb->SetGravityScale(0.0f);
        rb->SetVelocity({10.0f, 0.0f});
    }
    // The drawn pose starts moving once the first step has given it a second pose.
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.0f / 144.0f);
    float lastSmooth = smooth->transform().position().x;
    float lastPlain = plain->transform().position().x;
    int plainStills = 0;
    // With the 3 frames before, this makes one second: about 50 steps over 144 frames, so the
    // plain body holds still in roughly 90 of them.
    for (int i = 0; i < 141; ++i) {
        engine.Frame(1.0f / 144.0f);
        float s = smooth->transform().position().x;
        float p = plain->transform().position().x;
        EXPECT_GT(s, lastSmooth) << "frame " << i;
        // The drawn pose lags the physics pose by less than one step.
        EXPECT_LE(s, smooth->position().x + 1e-4f);
        // One step at speed 10 covers 0.2 units, the furthest the drawn pose may trail.
        EXPECT_GE(s, smooth->position().x - 10.0f * Time::fixedDeltaTime - 1e-4f);
        plainStills += p == lastPlain ? 1 : 0;
        lastSmooth = s;
        lastPlain = p;
    }
    EXPECT_GT(plainStills, 40);  // without interpolation the pose holds between steps
    // The physics itself is the same either way.
    EXPECT_NEAR(smooth->position().x, plain->position().x, 1e-5f);
}

TEST_F(Rigidbody2DTest, DisabledBodyLeavesTheWorldAndComesBackWithItsMotion) {
    Rigidbody2D* rb = Crate({0.0f, 0.0f});
    rb->SetGravityScale(0.0f);
    rb->SetVelocity({2.0f, 0.0f});
    rb->SetAngularVelocity(90.0f);
    Steps(50);
    rb->sceneObject().SetActive(false);
    EXPECT_FALSE(rb->simulated());
    Steps(50);
    // The first second moved the body 2 units; the 50 steps spent inactive must add nothing.
    EXPECT_NEAR(rb->transform().position().x, 2.0f, 1e-3f);
    rb->sceneObject().SetActive(true);
    EXPECT_TRUE(rb->simulated());
    EXPECT_NEAR(rb->rotation(), 90.0f, 0.01f);
    // No velocity is set again, so reaching 4 units and 180 degrees proves that both motions
    // survived the pause.
    Steps(50);
    EXPECT_NEAR(rb->position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(rb->rotation(), 180.0f, 0.01f);
}

}  // namespace
}  // namespace gpr::test

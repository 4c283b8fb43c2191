/*
 * Checks that a hinge pins two bodies at one point, bounds their angle, lets go when disabled and
 * reports itself unconnected once the connected body is destroyed. Each test starts from a bar
 * pinned by its end to a static post, runs fixed steps through the fixture's engine, and then
 * reads the joint and the bodies.
 */
#include "platform/physics2d/HingeJoint2D.h"

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

namespace gpr::test {
namespace {

struct Pendulum {
    Rigidbody2D* post;
    Rigidbody2D* bob;
    HingeJoint2D* hinge;
};

// A static post at the origin with a 1 × 0.2 bar pinned to it at the bar's left end.
Pendulum BuildPendulum(const HingeJoint2DDef& extra = {}) {
    Pendulum p{};
    p.post = Crate({0.0f, 0.0f}, {0.2f, 0.2f}, "post");
    p.post->SetBodyType(RigidbodyType2D::Static);
    p.bob = Crate({0.5f, 0.0f}, {1.0f, 0.2f}, "bob");
    p.hinge = p.post->sceneObject().AddComponent<HingeJoint2D>();
    HingeJoint2DDef def = extra;
    // Filled in here because the bob does not exist until this call; a connectedBody set by the
    // caller is overwritten.
    def.connectedBody = p.bob;
    p.hinge->Configure(def);
    return p;
}

using HingeJoint2DTest = PhysicsTest;

TEST_F(HingeJoint2DTest, HingeHoldsTheBodiesAtTheAnchorAndTurnsFreely) {
    Pendulum p = BuildPendulum();
    Steps(60);
    EXPECT_TRUE(p.hinge->connected());
    // The bar's left end stays at the pin while it swings down.
    Vector3 end = p.bob->transform().TransformPoint({-0.5f, 0.0f, 0.0f});
    EXPECT_NEAR(end.x, 0.0f, 0.01f);
    EXPECT_NEAR(end.y, 0.0f, 0.01f);
    EXPECT_LT(p.hinge->jointAngle(), -30.0f);
}

TEST_F(HingeJoint2DTest, LimitsBoundTheAngle) {
    HingeJoint2DDef def;
    def.useLimits = true;
    def.limits = {-10.0f, 10.0f};
    Pendulum p = BuildPendulum(def);
    Steps(100);
    // Gravity turns the bar clockwise, which counts as negative, so it comes to rest against the
    // lower limit.
    EXPECT_NEAR(p.hinge->jointAngle(), -10.0f, 1.0f);
    p.hinge->SetLimits({-45.0f, 0.0f});
    Steps(100);
    EXPECT_NEAR(p.hinge->jointAngle(), -45.0f, 1.0f);
}

TEST_F(HingeJoint2DTest, DisablingReleasesTheBodiesAndEnablingJoinsThemAgain) {
    Pendulum p = BuildPendulum();
    Steps(5);
    p.hinge->SetEnabled(false);
    EXPECT_FALSE(p.hinge->connected());
    Steps(50);
    EXPECT_LT(p.bob->position().y, -3.0f);  // fell away
    p.bob->SetPosition({0.5f, 0.0f});
    p.bob->SetVelocity({0.0f, 0.0f});
    p.hinge->SetEnabled(true);
    Steps(50);
    EXPECT_TRUE(p.hinge->connected());
    // While pinned, the bar's centre stays 0.5 from the origin, so it cannot get as low as -1.
    EXPECT_GT(p.bob->position().y, -1.0f);
}

TEST_F(HingeJoint2DTest, DestroyedConnectedBodyLeavesTheJointUnconnected) {
    Pendulum p = BuildPendulum();
    Steps(5);
    DestroyNow(&p.bob->sceneObject());
    Rigidbody2D* post = p.post;
    // A static post would stay up whatever the joint did. Once dynamic, it falls only if nothing
    // holds it.
    post->SetBodyType(RigidbodyType2D::Dynamic);
    Steps(50);
    EXPECT_FALSE(p.hinge->connected());
    EXPECT_LT(post->position().y, -3.0f);  // not pinned to the world in its place
}

}  // namespace
}  // namespace gpr::test

/*
 * Drops balls and crates into a simulated 2D world and judges the colliders by where the bodies
 * end up, how fast they move or what inertia they report. A test builds its objects first,
 * advances time, and only then reads positions and velocities. Most tests advance through the
 * fixture's Run; the material test makes an Engine for each case and steps it frame by frame.
 */
#include "platform/physics2d/Collider2D.h"

#include <gtest/gtest.h>

#include <memory>

#include "PhysicsFixture.h"
#include "platform/physics2d/PolygonCollider2D.h"

namespace gpr::test {
namespace {

using Collider2DTest = PhysicsTest;

// Where a ball of radius 0.25 dropped at x comes to rest on the given static obstacle.
struct Landing {
    const char* what;
    float x;
    // Height of the ball's centre, so the surface height plus the radius 0.25.
    float restY;
};

TEST_F(Collider2DTest, BallsComeToRestOnTheShapesTheyAreGiven) {
    // A box scaled 4 × 1 at x = 10, a circle shifted by its offset to x = 22, an L-shaped
    // polygon at x = 30 (low floor right, high block left).
    SceneObject* scaled = SceneObject::Create("scaled box");
    scaled->transform().SetPosition({10.0f, 0.0f});
    // Without the scale a box one unit wide would end at x = 10.5, and the ball dropped at 11.5
    // would miss it.
    scaled->transform().SetLocalScale({4.0f, 1.0f, 1.0f});
    scaled->AddComponent<BoxCollider2D>();
    SceneObject* shifted = SceneObject::Create("shifted circle");
    shifted->transform().SetPosition({20.0f, 0.0f});
    auto* circle = shifted->AddComponent<CircleCollider2D>();
    circle->SetRadius(1.0f);
    // Moves the circle's centre from x = 20 to 22. Were the offset ignored, the circle would end
    // at x = 21 and the ball at 22 would fall past it.
    circle->SetOffset({2.0f, 0.0f});
    SceneObject* ell = SceneObject::Create("L");
    ell->transform().SetPosition({30.0f, 0.0f});
    // The points are relative to the object, so the notch spans x = 30 to 32. It makes the outline
    // concave: a convex hull would run from (2, 1) to (0, 3) and stop the ball at x = 31 too high.
    ell->AddComponent<PolygonCollider2D>()->SetPoints(
        {{-2, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 3}, {-2, 3}});
    const Landing cases[] = {
        {"scaled box, near its right end", 11.5f, 0.5f + 0.25f},
        {"circle at its offset", 22.0f, 1.0f + 0.25f},
        {"L, high part", 29.0f, 3.0f + 0.25f},
        {"L, notch", 31.0f, 1.0f + 0.25f},
    };
    std::vector<Rigidbody2D*> balls;
    for (const Landing& c : cases)
        balls.push_back(Ball({c.x, 6.0f}, 0.25f));
    Run(3.0f);
    for (size_t i = 0; i < balls.size(); ++i) {
        EXPECT_NEAR(balls[i]->position().y, cases[i].restY, 0.03f) << cases[i].what;
        EXPECT_NEAR(balls[i]->position().x, cases[i].x, 0.05f) << cases[i].what;
    }
}

TEST_F(Collider2DTest, TriggersDoNotPushOrCarryMass) {
    SceneObject* zone = Zone({0.0f, 0.0f}, {4.0f, 1.0f}, "Slow");
    (void)zone;
    Rigidbody2D* ball = Ball({0.0f, 3.0f});
    Run(1.5f);
    EXPECT_LT(ball->position().y, -2.0f);  // fell straight through

    // A trigger on a body adds nothing to its inertia.
    Rigidbody2D* rb = Crate({10.0f, 0.0f});
    // Baseline taken before the circle exists; both later readings are compared with it.
    float solidOnly = rb->inertia();
    auto* sensor = rb->sceneObject().AddComponent<CircleCollider2D>();
    sensor->SetRadius(3.0f);
    // The circle is solid until this call, so turning it into a trigger must also take its share
    // back out of the inertia.
    sensor->SetIsTrigger(true);
    EXPECT_NEAR(rb->inertia(), solidOnly, 1e-6f);
    sensor->SetIsTrigger(false);
    EXPECT_GT(rb->inertia(), solidOnly * 2.0f);
}

TEST_F(Collider2DTest, CollidersOnChildObjectsMoveWithTheParentBody) {
    SceneObject* parent = SceneObject::Create("cart");
    auto* rb = parent->AddComponent<Rigidbody2D>();
    SceneObject* child = SceneObject::Create("bumper");
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({2.0f, 0.0f});
    child->AddComponent<BoxCollider2D>();
    EXPECT_EQ(child->GetComponent<BoxCollider2D>()->attachedRigidbody(), rb);
    // The parent has no collider of its own, so the centre of mass is that of the child's box, in
    // the parent's coordinates.
    EXPECT_EQ(rb->centerOfMass(), Vector2(2.0f, 0.0f));
    // Without the body the child collider becomes static ground of its own.
    rb->SetEnabled(false);
    EXPECT_EQ(child->GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
}

TEST_F(Collider2DTest, MaterialFrictionAndBouncinessAreUsed) {
    struct Case {
        const char* what;
        float friction;
    };
    // A 20 degree slope holds a crate only with friction (tan 20° ≈ 0.36 < sqrt(0.4 · 1)).
    for (Case c : {Case{"no friction", 0.0f}, Case{"grippy", 1.0f}}) {
        Engine local;
        SceneObject* slope = SceneObject::Create("slope");
        slope->transform().SetEulerAngles({0.0f, 0.0f, -20.0f});
        slope->AddComponent<BoxCollider2D>()->SetSize({20.0f, 1.0f});
        Rigidbody2D* crate = Crate({0.0f, 0.0f});
        crate->transform().SetEulerAngles({0.0f, 0.0f, -20.0f});
        // Placed in the slope's own frame, so the distance is measured at right angles to its
        // surface. The slope's half thickness is 0.5, which leaves 0.52 for the crate's lower
        // half.
        crate->transform().SetPosition(slope->transform().TransformPoint({0.0f, 1.02f, 0.0f}));
        auto mat = std::make_shared<PhysicsMaterial2D>();
        // Only the crate gets this material. With 0 the mixed friction is sqrt(0.4 · 0) = 0, so
        // the slope's own friction cannot hold it.
        mat->friction = c.friction;
        crate->sceneObject().GetComponent<BoxCollider2D>()->SetSharedMaterial(mat);
        for (int i = 0; i < 50; ++i)
            local.Frame(Time::fixedDeltaTime);
        if (c.friction == 0.0f) {
            EXPECT_GT(crate->velocity().magnitude(), 2.0f) << c.what;
        } else {
            EXPECT_LT(crate->velocity().magnitude(), 0.05f) << c.what;
        }
    }
    for (float bounce : {0.0f, 1.0f}) {
        Engine local;
        Ground({{-5, 0}, {5, 0}});
        Rigidbody2D* ball = Ball({0.0f, 5.0f});
        auto mat = std::make_shared<PhysicsMaterial2D>();
        mat->bounciness = bounce;
        ball->sceneObject().GetComponent<CircleCollider2D>()->SetSharedMaterial(mat);
        float peakAfterBounce = 0.0f;
        bool bounced = false;
        for (int i = 0; i < 150; ++i) {
            local.Frame(Time::fixedDeltaTime);
            // Stays set after the first clear upward motion, so the starting height of 5 is not
            // mistaken for the peak of a bounce.
            bounced = bounced || ball->velocity().y > 0.5f;
            if (bounced)
                peakAfterBounce = std::max(peakAfterBounce, ball->position().y);
        }
        if (bounce == 0.0f) {
            EXPECT_FALSE(bounced);
        } else {
            // Full bounciness must return the ball to nearly its starting height of 5.
            EXPECT_GT(peakAfterBounce, 4.5f);
        }
    }
}

TEST_F(Collider2DTest, InactiveObjectsCollidersLeaveTheWorldAndComeBack) {
    SceneObject* ground = Ground({{-10, 0}, {10, 0}});
    ground->SetActive(false);
    // Dropped while the ground is inactive, so it is far below the line by the time the ground
    // returns.
    Rigidbody2D* first = Ball({-2.0f, 2.0f});
    Run(1.5f);
    EXPECT_LT(first->position().y, -3.0f);
    ground->SetActive(true);
    Rigidbody2D* second = Ball({2.0f, 2.0f});
    Run(1.5f);
    EXPECT_NEAR(second->position().y, 0.51f, 0.02f);
    // A disabled collider is out as well.
    ground->GetComponent<EdgeCollider2D>()->SetEnabled(false);
    Run(1.0f);
    // The ball was already at rest on the edge, so disabling the collider must also set it moving
    // again.
    EXPECT_LT(second->position().y, -2.0f);
}

}  // namespace
}  // namespace gpr::test

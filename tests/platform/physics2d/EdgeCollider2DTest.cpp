#include "platform/physics2d/EdgeCollider2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"

namespace gpr::test {
namespace {

using EdgeCollider2DTest = PhysicsTest;

TEST_F(EdgeCollider2DTest, LeftToRightGroundCarriesBodiesFromAbove) {
    struct Case {
        const char* what;
        std::vector<Vector2> ground;
        bool box;
        bool rests;
    };
    const std::vector<Vector2> leftToRight{{-10, 0}, {-2, 0}, {3, 0}, {10, 0}};
    const std::vector<Vector2> rightToLeft(leftToRight.rbegin(), leftToRight.rend());
    for (const Case& c :
         {Case{"ball", leftToRight, false, true}, Case{"box", leftToRight, true, true},
          Case{"points right to left are solid from below", rightToLeft, false, false}}) {
        Engine local;
        Ground(c.ground);
        Rigidbody2D* rb = c.box ? Crate({0.3f, 3.0f}) : Ball({0.3f, 3.0f});
        for (int i = 0; i < 100; ++i)
            local.Frame(Time::fixedDeltaTime);
        if (c.rests) {
            EXPECT_NEAR(rb->position().y, 0.5f, 0.02f) << c.what;
            EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 1e-3f) << c.what;
        } else {
            EXPECT_LT(rb->position().y, -5.0f) << c.what;
        }
    }
}

// Rolls a ball across a ground line, cut into chunks at the given points or kept whole, and
// records its height and speed at every step.
constexpr float kSpeed = 0.5f;

struct Track {
    std::vector<float> y;
    std::vector<float> speed;
};

// With shuffled, the chunks are created in a scrambled order rather than left to right.
Track Roll(const std::vector<Vector2>& line, const std::vector<size_t>& cuts,
           bool shuffled = false) {
    Engine local;
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(line.size() - 1);
    std::vector<std::vector<Vector2>> chunks;
    for (size_t to : ends) {
        chunks.emplace_back(line.begin() + static_cast<long>(from),
                            line.begin() + static_cast<long>(to) + 1);
        from = to;
    }
    for (size_t i = 0; i < chunks.size(); ++i) {
        size_t k = shuffled ? (i * 7 + 3) % chunks.size() : i;
        SceneObject* go = SceneObject::Create("chunk");
        go->AddComponent<EdgeCollider2D>()->SetPoints(chunks[k]);
    }
    SceneObject* go = SceneObject::Create("wheel");
    go->transform().SetPosition({-1.0f, 0.51f});
    auto* rb = go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    // Slow enough to stay on the ground over a convex corner (v²/r well below g).
    rb->SetVelocity({kSpeed, 0.0f});
    rb->SetAngularVelocity(-kSpeed / 0.5f * 180.0f / 3.14159265f);  // rolling
    Track t;
    for (int i = 0; i < 200; ++i) {
        local.Frame(Time::fixedDeltaTime);
        t.y.push_back(rb->position().y);
        t.speed.push_back(rb->velocity().magnitude());
    }
    return t;
}

TEST_F(EdgeCollider2DTest, WheelCrossesTheJoinOfTwoChunksAsOverOneStrip) {
    struct Case {
        const char* what;
        float slopeAfterJoin;  // rise per unit of x right of the join at x = 0
    };
    for (Case c : {Case{"flat", 0.0f}, Case{"downhill bend", -0.3f}, Case{"uphill bend", 0.2f}}) {
        std::vector<Vector2> line;
        for (int i = -10; i <= 10; ++i) {
            float x = static_cast<float>(i);
            line.push_back({x, x > 0.0f ? x * c.slopeAfterJoin : 0.0f});
        }
        size_t join = 10;  // the point at x = 0
        Track whole = Roll(line, {});
        Track split = Roll(line, {join});
        // A chunk at every point, made in scrambled order: each end still finds its neighbour.
        std::vector<size_t> everyPoint;
        for (size_t i = 1; i + 1 < line.size(); ++i)
            everyPoint.push_back(i);
        Track many = Roll(line, everyPoint, true);
        float maxDy = 0.0f;
        float maxDv = 0.0f;
        for (size_t i = 0; i < whole.y.size(); ++i) {
            maxDy = std::max(
                {maxDy, std::abs(whole.y[i] - split.y[i]), std::abs(whole.y[i] - many.y[i])});
            maxDv = std::max({maxDv, std::abs(whole.speed[i] - split.speed[i]),
                              std::abs(whole.speed[i] - many.speed[i])});
        }
        EXPECT_LT(maxDy, 1e-4f) << c.what;
        EXPECT_LT(maxDv, 1e-3f) << c.what;
        if (c.slopeAfterJoin == 0.0f) {
            // On flat ground the rolling wheel keeps its speed and height all the way.
            for (size_t i = 0; i < split.y.size(); ++i) {
                ASSERT_NEAR(split.speed[i], kSpeed, 1e-3f) << "step " << i;
                ASSERT_NEAR(split.y[i], 0.51f, 1e-3f) << "step " << i;
            }
        }
    }
}

// A strip moved into place after the world has joined the others joins its neighbour then.
TEST_F(EdgeCollider2DTest, AStripMovedIntoPlaceJoinsItsNeighbour) {
    std::vector<Vector2> line;
    for (int i = -10; i <= 10; ++i) {
        float x = static_cast<float>(i);
        line.push_back({x, x > 0.0f ? x * -0.3f : 0.0f});
    }
    Track whole = Roll(line, {});
    Engine local;
    SceneObject* left = SceneObject::Create("left");
    left->AddComponent<EdgeCollider2D>()->SetPoints({line.begin(), line.begin() + 11});
    SceneObject* right = SceneObject::Create("right");
    right->transform().SetPosition({0.0f, 5.0f});
    right->AddComponent<EdgeCollider2D>()->SetPoints({line.begin() + 10, line.end()});
    local.Frame(Time::fixedDeltaTime);
    right->transform().SetPosition({0.0f, 0.0f});
    SceneObject* go = SceneObject::Create("wheel");
    go->transform().SetPosition({-1.0f, 0.51f});
    auto* rb = go->AddComponent<Rigidbody2D>();
    go->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    rb->SetVelocity({kSpeed, 0.0f});
    rb->SetAngularVelocity(-kSpeed / 0.5f * 180.0f / 3.14159265f);
    float maxDy = 0.0f;
    for (size_t i = 0; i < whole.y.size(); ++i) {
        local.Frame(Time::fixedDeltaTime);
        maxDy = std::max(maxDy, std::abs(whole.y[i] - rb->position().y));
    }
    EXPECT_LT(maxDy, 1e-4f);
}

TEST_F(EdgeCollider2DTest, NewPointsReplaceTheStrip) {
    SceneObject* ground = Ground({{-10, 0}, {10, 0}});
    Rigidbody2D* rb = Ball({0.0f, 3.0f});
    Steps(100);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.02f);
    ground->GetComponent<EdgeCollider2D>()->SetPoints({{-10, -2}, {10, -2}});
    Steps(100);
    EXPECT_NEAR(rb->position().y, -1.5f, 0.02f);
    // Too few distinct points make no ground at all.
    ground->GetComponent<EdgeCollider2D>()->SetPoints({{1, -2}, {1, -2}});
    Steps(50);
    EXPECT_LT(rb->position().y, -5.0f);
}

}  // namespace
}  // namespace gpr::test

#include "platform/physics3d/WheelCollider.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/physics3d/BoxCollider.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

class WheelColliderTest : public ::testing::Test {
  protected:
    Engine engine;
};

TEST_F(WheelColliderTest, WheelHangsOnItsSuspensionAndRestsOnTheGround) {
    struct Case {
        const char* what;
        float groundTop;  // y of the ground's top face
        float expectedY;  // of the wheel centre, hung from y = 1
    };
    // radius 0.5, suspension travel 0.8: resting needs ground within 1.3 below the top.
    const Case cases[] = {
        {"on the ground", 0.0f, 0.5f},
        {"ground far below: fully extended", -5.0f, 0.2f},
        {"ground right under the top: fully compressed", 0.8f, 1.0f},
    };
    for (const Case& c : cases) {
        Engine local;
        SceneObject* ground = SceneObject::Create("ground");
        ground->transform().SetPosition({0.0f, c.groundTop - 0.5f, 0.0f});
        ground->AddComponent<BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
        SceneObject* car = SceneObject::Create("car");
        car->transform().SetPosition({0.0f, 1.0f, 0.0f});
        auto* wheel = car->AddComponent<WheelCollider>();
        wheel->suspensionDistance = 0.8f;
        Vector3 pos;
        Quaternion rot;
        wheel->GetWorldPose(pos, rot);
        EXPECT_NEAR(pos.y, c.expectedY, 1e-4f) << c.what;
        EXPECT_NEAR(pos.x, 0.0f, 1e-5f) << c.what;
    }
}

TEST_F(WheelColliderTest, WheelRollsAsItsObjectMovesForward) {
    SceneObject* car = SceneObject::Create("car");
    car->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // forward is +x, as the truck drives
    auto* wheel = car->AddComponent<WheelCollider>();
    wheel->radius = 0.5f;
    const float quarterTurn = 3.14159265f * 0.5f * 0.5f;  // a quarter of the circumference
    for (int i = 0; i < 10; ++i) {
        car->transform().Translate({quarterTurn / 10.0f, 0.0f, 0.0f});
        engine.Frame(Time::fixedDeltaTime);
    }
    EXPECT_NEAR(wheel->spinAngle(), 90.0f, 0.01f);
    Vector3 pos;
    Quaternion rot;
    wheel->GetWorldPose(pos, rot);
    // The point that was on top has rolled round to the front.
    Vector3 top = rot * Vector3::up();
    EXPECT_NEAR(top.x, 1.0f, 1e-4f);
    EXPECT_NEAR(top.y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace gpr

#include "vehicle/Wheel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/WheelCollider.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr {
namespace {

TEST(WheelTest, VisualWheelFollowsItsColliderEachPhysicsStep) {
    Engine engine;
    SceneObject* ground = SceneObject::Create("ground");
    ground->transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<BoxCollider>()->size = {50.0f, 1.0f, 50.0f};
    SceneObject* car = SceneObject::Create("car");
    car->transform().SetPosition({0.0f, 1.0f, 0.0f});
    car->transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    auto* collider = car->AddComponent<WheelCollider>();
    collider->suspensionDistance = 0.8f;
    SceneObject* visual = SceneObject::Create("wheel mesh");
    auto* wheel = visual->AddComponent<Wheel>();
    wheel->wheelCollider = collider;
    for (int i = 0; i < 10; ++i) {
        car->transform().Translate({0.1f, 0.0f, 0.0f});
        engine.Frame(Time::fixedDeltaTime);
    }
    Vector3 pos;
    Quaternion rot;
    collider->GetWorldPose(pos, rot);
    EXPECT_EQ(visual->transform().position(), pos);
    EXPECT_NEAR(pos.y, 0.5f, 1e-3f);  // resting on the ground, not hanging at the top
    // The pose is taken as the step begins, so it trails the collider by one step's roll
    // (0.1 units on a 0.5 radius: about 11.5 degrees).
    float dot = std::fabs(Quaternion::Dot(visual->transform().rotation(), rot));
    float angle = 2.0f * std::acos(std::min(1.0f, dot)) * 57.2958f;
    EXPECT_LT(angle, 12.0f);
    EXPECT_NE(visual->transform().rotation(), car->transform().rotation());  // it has rolled
}

}  // namespace
}  // namespace gpr

// The demo rig driven over the demo ground: the physics gives the same result at any frame
// rate, and the same bits in every build (golden hash).
#include "platform/physics2d/PhysicsDemo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/GoldenHash.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"

namespace gpr::test {
namespace {

constexpr int kDriveSteps = 600;

// The scripted drive, step by step: settle, throttle, throttle with a tilt, coast.
class FixedDrive : public Component {
  public:
    DemoRig rig;
    int steps = 0;
    uint64_t hashAtEnd = 0;
    void PhysicsStep() override {
        if (steps == kDriveSteps)
            hashAtEnd = HashBodyStates(rig.bodies());
        if (steps >= 50 && steps < 450)
            rig.Drive(-900.0f);
        if (steps >= 350 && steps < 450)
            rig.body->AddTorque(150.0f);
        if (steps == 450)
            rig.Coast();
        ++steps;
    }
};

struct DriveResult {
    uint64_t hash;
    float x;
    float rotation;
};

DriveResult RunFixedDrive(float fps, bool interpolate) {
    Engine engine;
    BuildDemoGround();
    SceneObject* driver = SceneObject::Create("driver");
    auto* drive = driver->AddComponent<FixedDrive>();
    drive->rig = BuildDemoRig({.interpolate = interpolate});
    while (drive->steps <= kDriveSteps)
        engine.Frame(1.0f / fps);
    return {drive->hashAtEnd, drive->rig.body->position().x, drive->rig.body->rotation()};
}

TEST(PhysicsDemoTest, FixedStepDriveIsBitIdenticalAtAnyFrameRate) {
    DriveResult reference = RunFixedDrive(50.0f, false);
    // The rig made it over the hills and is upright.
    EXPECT_GT(reference.x, 30.0f);
    EXPECT_LT(std::abs(reference.rotation), 90.0f);
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        for (bool interpolate : {false, true}) {
            DriveResult r = RunFixedDrive(fps, interpolate);
            EXPECT_EQ(test::HashHex(r.hash), test::HashHex(reference.hash))
                << fps << " fps, interpolation " << interpolate;
        }
    }
}

// A scene whose bodies all went before it (another drive and a heap of crates, on other
// ground) leaves nothing behind: the world the next drive starts in is a fresh one, with its
// gravity, and the drive gives a fresh world's bits.
TEST(PhysicsDemoTest, DriveAfterAnEmptiedWorldMatchesAFreshOne) {
    const DriveResult fresh = RunFixedDrive(50.0f, false);
    Engine engine;
    engine.RegisterScene("Before", -1, [](Scene&) {
        BuildDemoGround({.points = 400, .chunks = 7, .seed = 3});
        DemoRig rig = BuildDemoRig({.position = {5.0f, 6.0f}});
        rig.Drive(-600.0f);
        // A heap of crates, so Box2D has many proxies and contacts to forget.
        for (int i = 0; i < 40; ++i) {
            SceneObject* crate = SceneObject::Create("Crate");
            crate->transform().SetPosition(
                {-5.0f + static_cast<float>(i % 10) * 1.1f, 6.0f + static_cast<float>(i / 10), 0});
            crate->AddComponent<Rigidbody2D>();
            crate->AddComponent<BoxCollider2D>()->SetSize({0.8f, 0.8f});
        }
    });
    FixedDrive* drive = nullptr;
    engine.RegisterScene("Drive", -1, [&drive](Scene&) {
        BuildDemoGround();
        drive = SceneObject::Create("driver")->AddComponent<FixedDrive>();
        drive->rig = BuildDemoRig();
    });
    engine.LoadSceneNow("Before");
    for (int i = 0; i < 200; ++i)
        engine.Frame(1.0f / 50.0f);
    engine.LoadSceneNow("Drive");
    while (drive->steps <= kDriveSteps)
        engine.Frame(1.0f / 50.0f);
    EXPECT_EQ(test::HashHex(drive->hashAtEnd), test::HashHex(fresh.hash));
}

// The golden hash is the same in every build of this code (normal and sanitizer builds).
// GPR_UPDATE_GOLDEN=1 rewrites the file after a deliberate change to the physics.
TEST(PhysicsDemoTest, DriveMatchesTheGoldenHash) {
    const std::string path = std::string(GPR_PHYSICS2D_TEST_DIR) + "/golden/demo_drive.hash";
    std::string got = test::HashHex(RunFixedDrive(50.0f, false).hash);
    EXPECT_EQ(test::HashHex(RunFixedDrive(50.0f, false).hash), got) << "two runs differ";
    test::ExpectGoldenHash(path, got);
}

// Throttle ramped and tilt torque added in every frame update, as the truck controller does.
class FrameDrive : public Component {
  public:
    DemoRig rig;
    float accel = 0.0f;
    void Update() override {
        double t = Time::timeAsDouble();
        if (t < 1.0)
            return;
        if (t < 8.0) {
            accel = std::min(accel + Time::deltaTime() * 1400.0f, 900.0f);
            rig.Drive(-accel);
        } else {
            rig.Coast();
        }
        if (t >= 6.0 && t < 7.0)
            rig.body->AddTorque(150.0f);
    }
};

TEST(PhysicsDemoTest, FrameUpdateDriveEndsInTheSameStateAtAnyFrameRate) {
    auto run = [](float fps) {
        Engine engine;
        BuildDemoGround();
        SceneObject* driver = SceneObject::Create("driver");
        auto* drive = driver->AddComponent<FrameDrive>();
        drive->rig = BuildDemoRig({.interpolate = true});
        for (int i = 0; i < static_cast<int>(10.0f * fps + 0.5f); ++i)
            engine.Frame(1.0f / fps);
        return std::make_pair(drive->rig.body->position(), drive->rig.body->rotation());
    };
    auto [p30, r30] = run(30.0f);
    auto [p144, r144] = run(144.0f);
    EXPECT_GT(p30.x, 30.0f);
    // Inputs reach the steps at slightly different times; the outcome stays the same.
    EXPECT_NEAR(p144.x, p30.x, 0.1f);
    EXPECT_NEAR(p144.y, p30.y, 0.05f);
    EXPECT_NEAR(r144, r30, 1.0f);
}

}  // namespace
}  // namespace gpr::test

/*
 * Steps a small scene in fixed frames of 1/60 s and checks where SmoothFollow2D and CameraShake
 * leave the camera. The tests write the shared state straight into public fields (the shake
 * duration, the finish and drowned flags) and the camera's z, run frames, and compare positions.
 * Tests on the fixture begin with three frames, so that the follow component has found its target
 * before the measuring starts.
 */
#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "level/Tags.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "vehicle/CameraShake.h"
#include "vehicle/SmoothFollow2D.h"

namespace gpr {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine.RegisterScene("ControllerUi", -1, [](Scene&) {});
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->tag = kMainCameraTag;
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -15});
        follow = cam->AddComponent<SmoothFollow2D>();
        gm = SceneObject::Create("Rules")->AddComponent<GameManager>();
        target = SceneObject::Create("Truck");
        target->tag = kPlayerTag;
        target->transform().SetPosition({10, 3, 0});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    Engine engine;
    Camera* camera = nullptr;
    SmoothFollow2D* follow = nullptr;
    GameManager* gm = nullptr;
    SceneObject* target = nullptr;
};

TEST_F(CameraTest, HoldsTheTargetAtItsViewportPointAtAnyDistance) {
    Frames(3);
    ASSERT_EQ(follow->target(), target);
    for (float distance : {15.0f, 8.0f, 16.0f}) {
        Vector3 p = camera->transform().position();
        camera->transform().SetPosition({p.x, p.y, -distance});  // the truck's zoom
        target->transform().Translate({0.7f, -0.2f, 0});
        Frames(1);
        // The truck stands at z 0 and the camera at -distance, so the viewport depth equals the
        // distance. One frame has to be enough for x and y: the follow must not lag behind a zoom
        // or a move.
        Vector3 vp = camera->WorldToViewportPoint(target->transform().position());
        EXPECT_NEAR(vp.x, 0.3f, 1e-3f) << distance;
        EXPECT_NEAR(vp.y, 0.5f, 1e-3f) << distance;
        EXPECT_NEAR(vp.z, distance, 1e-3f);
    }
}

TEST_F(CameraTest, ShakeRunsInScaledTimeAndFreezesWhilePaused) {
    Frames(3);
    Time::SetTimeScale(0.2f);
    follow->shakeDuration = 0.4f;
    double start = Time::unscaledTimeAsDouble();
    // 0.4 s of shake at time scale 0.2 takes 0.4 / 0.2 = 2 s of unscaled time, or 120 frames. The
    // limit of 10 s ends the loop should the shake not run down.
    while (follow->shakeDuration > 0.0f && Time::unscaledTimeAsDouble() - start < 10.0)
        Frames(1);
    EXPECT_NEAR(Time::unscaledTimeAsDouble() - start, 2.0, 1.5 / 60.0);

    follow->shakeDuration = 0.4f;
    Frames(2);
    Time::SetTimeScale(0.0f);
    float left = follow->shakeDuration;
    Frames(1);  // the camera settles at its resting position
    Vector3 at = camera->transform().position();
    Frames(60);
    EXPECT_EQ(follow->shakeDuration, left);         // does not run down
    EXPECT_EQ(camera->transform().position(), at);  // and does not jitter
}

TEST_F(CameraTest, FinishShakePlaysAroundARestingPosition) {
    Frames(3);
    gm->isFinish = true;
    Frames(1);
    Vector3 rest = camera->transform().position();
    follow->shakeDuration = 0.4f;
    float maxOffset = 0;
    while (follow->shakeDuration > 0.0f) {
        Frames(1);
        maxOffset = std::max(maxOffset, (camera->transform().position() - rest).magnitude());
    }
    EXPECT_LE(maxOffset, 0.7f + 1e-4f);  // never wanders: offsets never add up
    EXPECT_GT(maxOffset, 0.0f);
    // The frame that uses up the duration may still show an offset, so the rest position is
    // checked one frame later.
    Frames(1);
    EXPECT_EQ(camera->transform().position(), rest);  // back at rest once it ends
    target->transform().Translate({5, 0, 0});
    Frames(2);
    EXPECT_EQ(camera->transform().position(), rest);  // no following after the finish
}

TEST_F(CameraTest, DrownedFreezesTheCameraAndItsShake) {
    Frames(3);
    follow->shakeDuration = 0.4f;
    Frames(2);
    gm->isDeadFish = true;
    Frames(1);
    Vector3 at = camera->transform().position();
    float left = follow->shakeDuration;
    target->transform().Translate({3, 0, 0});
    // 30 frames are 0.5 s, longer than the shake had left, so a shake that still ran would have
    // ended by now.
    Frames(30);
    EXPECT_EQ(camera->transform().position(), at);
    EXPECT_EQ(follow->shakeDuration, left);
}

TEST_F(CameraTest, ARunningShakeStaysFrozenWhereItIsWhenFollowingStops) {
    // Drowning and losing the target both freeze the camera with the shake offset it had.
    for (bool drown : {true, false}) {
        SCOPED_TRACE(drown ? "drowned" : "no target");
        Frames(3);
        follow->shakeDuration = 0.4f;
        Frames(2);
        // Taken before the cause of the freeze, unlike in the test above, so even the first frame
        // afterwards may not move the camera.
        Vector3 shaken = camera->transform().position();
        if (drown) {
            gm->isDeadFish = true;
        } else {
            DestroyNow(target);
            target = nullptr;
        }
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            EXPECT_EQ(camera->transform().position(), shaken) << "frame " << i;
        }
        // Set up again for the next case.
        gm->isDeadFish = false;
        if (target == nullptr) {
            target = SceneObject::Create("Truck");
            target->tag = kPlayerTag;
            target->transform().SetPosition({10, 3, 0});
        }
        // The old follow component still holds its unfinished shake, so the camera is replaced. It
        // goes before the new one is created, which leaves a single object with the camera tag.
        DestroyNow(&follow->sceneObject());
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->tag = kMainCameraTag;
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -15});
        follow = cam->AddComponent<SmoothFollow2D>();
    }
}

TEST_F(CameraTest, ShakeStaysAroundTheFollowPointWhileTheTruckSetsTheZoom) {
    Frames(3);
    // How far the camera stands from where following alone would put it, in x and y.
    auto offFollow = [&] {
        float d = std::abs(camera->transform().position().z);
        // Following alone keeps the truck at viewport point (0.3, 0.5), and d is the depth of the
        // truck's plane at z 0. The world point seen there, minus the truck's position, is
        // therefore the shake offset.
        Vector3 held = camera->ViewportToWorldPoint({0.3f, 0.5f, d});
        Vector3 off = held - target->transform().position();
        return Vector2(off.x, off.y).magnitude();
    };
    follow->shakeDuration = 0.5f;  // over after half of the frames below
    float worst = 0.0f;
    for (int i = 0; i < 60; ++i) {
        // The truck writes the camera's z every frame (the zoom), between the follow's frames.
        Vector3 p = camera->transform().position();
        camera->transform().SetPosition({p.x, p.y, -12.0f - 0.05f * static_cast<float>(i)});
        target->transform().Translate({0.2f, 0.05f, 0});
        Frames(1);
        worst = std::max(worst, offFollow());
        // The shake may move x and y only: z must stay as written, from -12 in the first frame to
        // -14.95 in the last.
        EXPECT_FLOAT_EQ(camera->transform().position().z, -12.0f - 0.05f * static_cast<float>(i));
    }
    EXPECT_GT(worst, 0.0f);
    EXPECT_LE(worst, 0.7f + 1e-3f);  // offsets never add up
    EXPECT_EQ(follow->shakeDuration, 0.0f);
    EXPECT_NEAR(offFollow(), 0.0f, 1e-3f);  // the shake ends exactly on the follow point
}

TEST(CameraShakeTest, AlwaysEndsBackAtTheRestPosition) {
    Engine engine;
    SceneObject* cam = SceneObject::Create("MenuCamera");
    cam->transform().SetLocalPosition({1, 2, -10});
    auto* shake = cam->AddComponent<CameraShake>();
    // 0.3 s are 18 frames, so the 31 frames run here pass the end, and the duration must stop at
    // exactly 0.
    shake->shakeDuration = 0.3f;
    engine.Frame(1.0f / 60.0f);
    EXPECT_NE(cam->transform().localPosition(), Vector3(1, 2, -10));
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    EXPECT_EQ(cam->transform().localPosition(), Vector3(1, 2, -10));
}

}  // namespace
}  // namespace gpr

/*
 * Checks a camera's conversions between world, viewport and screen coordinates, both against
 * numbers worked out by hand and against the projection and view matrices. The tests build cameras
 * through a shared fixture, set the fields that matter, convert points and compare. The screen
 * size is static state the cameras read, so a test whose numbers depend on the window's shape sets
 * it before converting. The last test covers how the main camera is picked and how the cameras are
 * ordered.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace gpr {
namespace {

// Uses EXPECT rather than ASSERT, so one failure reports every axis that is off, each labelled
// with the case in what.
void ExpectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Each test gets its own Engine, since gtest builds a new fixture per test. The main camera test
// relies on this: it expects no camera at all when it starts.
class CameraTest : public ::testing::Test {
  protected:
    Camera* MakeCamera(const Vector3& pos, const Vector3& euler = {}) {
        SceneObject* go = SceneObject::Create("Cam");
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }
    Engine engine;
};

struct ProjectionCase {
    const char* name;
    bool orthographic;
    Vector3 position;
    Vector3 euler;
    int screenW;
    int screenH;
};

TEST_F(CameraTest, ViewportWorldRoundTripsForBothProjectionsAtSeveralDepths) {
    const ProjectionCase cases[] = {
        {"perspective, level", false, {3, 2, -10}, {0, 0, 0}, 1280, 720},
        {"perspective, tilted and yawed", false, {-4, 7, -15}, {12, -20, 5}, 1280, 720},
        {"perspective, portrait screen", false, {0, 0, -8}, {0, 0, 0}, 720, 1280},
        {"orthographic, level", true, {3, 2, -10}, {0, 0, 0}, 1280, 720},
        {"orthographic, rolled", true, {1, -3, -20}, {0, 0, 30}, 1024, 768},
    };
    // Two opposite corners, then two off-centre points: at (0.75, 0.1) swapped or mirrored axes
    // would show, which the exact centre would hide.
    const Vector3 viewports[] = {{0, 0, 0}, {1, 1, 0}, {0.3f, 0.5f, 0}, {0.75f, 0.1f, 0}};
    const float depths[] = {0.5f, 8.0f, 15.0f, 120.0f};
    for (const auto& c : cases) {
        Screen::SetSize(c.screenW, c.screenH);
        Camera* cam = MakeCamera(c.position, c.euler);
        cam->orthographic = c.orthographic;
        cam->orthographicSize = 6.0f;
        for (Vector3 v : viewports) {
            for (float d : depths) {
                // The z of a viewport point is its depth, so the zero in the table is overwritten
                // here; v is a copy, which leaves the table alone.
                v.z = d;
                Vector3 world = cam->ViewportToWorldPoint(v);
                std::string what = std::string(c.name) + " v=(" + std::to_string(v.x) + "," +
                                   std::to_string(v.y) + ") d=" + std::to_string(d);
                // The tolerance grows with depth because float error does: 1e-4 up to depth 1,
                // 0.012 at depth 120.
                ExpectNear(cam->WorldToViewportPoint(world), v, 1e-4f * std::max(1.0f, d), what);
                // z is the distance along the camera's forward axis.
                float along =
                    Vector3::Dot(world - cam->transform().position(), cam->transform().forward());
                EXPECT_NEAR(along, d, 1e-3f * std::max(1.0f, d)) << what;
            }
        }
        Destroy(&cam->sceneObject());
    }
}

TEST_F(CameraTest, ViewportAgreesWithTheMatricesTheRendererUses) {
    // The GL pipeline maps clip space to the window; the viewport conversions must agree with
    // it, or what the game computes (view edges, follow targets) is not what is drawn.
    for (bool ortho : {false, true}) {
        Camera* cam = MakeCamera({2, 1, -12}, {8, 15, 0});
        cam->orthographic = ortho;
        // The view matrix applies first, then the projection. MultiplyPoint's result is compared
        // as normalised device coordinates, so it has to include the divide by w in perspective.
        Matrix4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
        for (const Vector3& p : {Vector3{0, 0, 0}, Vector3{5, -2, 4}, Vector3{-3, 4, 20}}) {
            Vector3 ndc = viewProj.MultiplyPoint(p);
            Vector3 v = cam->WorldToViewportPoint(p);
            // Device coordinates run from -1 to 1 and the viewport from 0 to 1, so a device x of 0
            // must land on 0.5.
            EXPECT_NEAR((ndc.x + 1) * 0.5f, v.x, 1e-4f) << "ortho=" << ortho;
            EXPECT_NEAR((ndc.y + 1) * 0.5f, v.y, 1e-4f) << "ortho=" << ortho;
            // The two z values differ in meaning: v.z is a distance in world units, while ndc.z
            // within -1 to 1 says the point lies between the clip planes.
            EXPECT_GT(v.z, cam->nearClipPlane);
            EXPECT_GT(ndc.z, -1.0f);
            EXPECT_LT(ndc.z, 1.0f);
        }
    }
}

TEST_F(CameraTest, EngineConventionsXRightYUpForwardIntoTheScreen) {
    Camera* cam = MakeCamera({0, 0, -10});
    ExpectNear(cam->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 10}, 1e-5f, "centre");
    Vector3 right = cam->WorldToViewportPoint({1, 0, 0});
    Vector3 up = cam->WorldToViewportPoint({0, 1, 0});
    EXPECT_GT(right.x, 0.5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_GT(up.y, 0.5f);
    // Behind the camera the distance is negative.
    EXPECT_LT(cam->WorldToViewportPoint({0, 0, -20}).z, 0.0f);
}

TEST_F(CameraTest, ViewSizeFollowsFieldOfViewOrOrthographicSize) {
    Screen::SetSize(1600, 800);
    Camera* cam = MakeCamera({0, 0, -10});
    cam->fieldOfView = 90.0f;  // half-height = distance
    Vector3 topRight = cam->ViewportToWorldPoint({1, 1, 10});
    // Half of 90 degrees has a tangent of 1, so at distance 10 the half-height is 10; the 1600x800
    // screen has aspect 2, which makes the half-width 20.
    EXPECT_NEAR(topRight.y, 10.0f, 1e-4f);
    EXPECT_NEAR(topRight.x, 20.0f, 1e-4f);
    cam->orthographic = true;
    cam->orthographicSize = 3.0f;
    // Without perspective the corner stays put at every depth: half-height 3, half-width 3 * 2 =
    // 6.
    for (float d : {1.0f, 10.0f, 50.0f}) {
        Vector3 c = cam->ViewportToWorldPoint({1, 1, d});
        EXPECT_NEAR(c.y, 3.0f, 1e-5f);
        EXPECT_NEAR(c.x, 6.0f, 1e-5f);
    }
}

TEST_F(CameraTest, MinAspectKeepsTheViewWideOnNarrowScreens) {
    Camera* cam = MakeCamera({0, 0, -10});
    cam->fieldOfView = 90.0f;  // half-height = distance on wide screens
    cam->minAspect = 4.0f / 3.0f;
    struct Case {
        int w, h;
        float halfWidth;  // at distance 10
        float halfHeight;
    };
    // In the portrait case the aspect is 405 / 720 = 0.5625, under the minimum of 4:3. The
    // half-width is held at 13.33, and the half-height grows to 13.33 / 0.5625, about 23.7.
    const Case cases[] = {
        {1280, 720, 10.0f * 1280 / 720, 10.0f},                // wider than the minimum: unchanged
        {800, 600, 10.0f * 4 / 3, 10.0f},                      // exactly the minimum
        {405, 720, 10.0f * 4 / 3, 10.0f * 4 / 3 * 720 / 405},  // portrait: as wide as 4:3
    };
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        // Size 10 equals the perspective half-height at distance 10, so one table of expected
        // numbers serves both projections.
        cam->orthographicSize = 10.0f;
        for (const Case& c : cases) {
            Screen::SetSize(c.w, c.h);
            std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) +
                               (ortho ? " ortho" : " perspective");
            Vector3 corner = cam->ViewportToWorldPoint({1, 1, 10});
            EXPECT_NEAR(corner.x, c.halfWidth, 1e-3f) << what;
            EXPECT_NEAR(corner.y, c.halfHeight, 1e-3f) << what;
            // What is drawn agrees with the conversions.
            Matrix4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
            Vector3 ndc = vp.MultiplyPoint(corner);
            EXPECT_NEAR(ndc.x, 1.0f, 1e-4f) << what;
            EXPECT_NEAR(ndc.y, 1.0f, 1e-4f) << what;
        }
    }
    Screen::SetSize(405, 720);
    cam->orthographic = false;
    // A half-height of 23.7 at distance 10 needs a vertical angle of about 134 degrees.
    EXPECT_GT(cam->effectiveFieldOfView(), 90.0f);
    cam->minAspect = 0.0f;
    // An exact comparison: with no minimum aspect, the field of view must come back unchanged,
    // without rounding.
    EXPECT_EQ(cam->effectiveFieldOfView(), 90.0f);
    // A camera drawing to no width at all keeps finite views.
    cam->minAspect = 4.0f / 3.0f;
    // A rect of zero width gives a zero aspect, and dividing by that would spread infinities into
    // the view.
    cam->rect = {0.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_TRUE(std::isfinite(cam->effectiveFieldOfView()));
    EXPECT_TRUE(std::isfinite(cam->ViewportToWorldPoint({1, 1, 10}).y));
}

TEST_F(CameraTest, ResizeKeepsTheAspectRight) {
    // A world square must stay square in pixels whatever the window's shape.
    Camera* cam = MakeCamera({0, 0, -10});
    const int sizes[][2] = {{1280, 720}, {800, 800}, {600, 1000}, {3000, 500}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (const auto& s : sizes) {
            Screen::SetSize(s[0], s[1]);
            EXPECT_FLOAT_EQ(cam->aspect(), static_cast<float>(s[0]) / static_cast<float>(s[1]));
            Vector3 a = cam->WorldToScreenPoint({0, 0, 0});
            Vector3 b = cam->WorldToScreenPoint({1, 1, 0});
            EXPECT_NEAR(b.x - a.x, b.y - a.y, 1e-3f) << s[0] << "x" << s[1] << " ortho=" << ortho;
            // The projection matrix agrees.
            Matrix4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
            Vector3 na = vp.MultiplyPoint({0, 0, 0});
            Vector3 nb = vp.MultiplyPoint({1, 1, 0});
            // Device coordinates span 2 across either axis, so scaling by the size gives twice the
            // pixels on both sides; the factor cancels in the comparison.
            EXPECT_NEAR((nb.x - na.x) * static_cast<float>(s[0]),
                        (nb.y - na.y) * static_cast<float>(s[1]), 1e-2f);
        }
    }
}

TEST_F(CameraTest, CameraRectMapsViewportOntoPartOfTheScreen) {
    Screen::SetSize(1000, 500);
    Camera* cam = MakeCamera({0, 0, -10});
    // The right half of a 1000x500 screen is 500x500 pixels, hence the aspect of 1.
    cam->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    ExpectNear(cam->ViewportToScreenPoint({0, 0, 3}), {500, 0, 3}, 1e-4f, "corner");
    // (750 - 500) / 500 = 0.5 and 250 / 500 = 0.5; the depth passes through untouched.
    ExpectNear(cam->ScreenToViewportPoint({750, 250, 3}), {0.5f, 0.5f, 3}, 1e-5f, "centre");
    Vector3 w = cam->ScreenToWorldPoint({750, 250, 10});
    ExpectNear(w, {0, 0, 0}, 1e-4f, "screen centre of the camera at depth 10");
}

TEST_F(CameraTest, MainIsTheTaggedCameraOtherwiseTheFirstEnabledOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera({0, 0, -10});
    Camera* b = MakeCamera({0, 0, -10});
    EXPECT_EQ(Camera::main(), a);
    b->sceneObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), b);
    // The tag counts only while the object is active, so the choice falls back to a.
    b->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    b->sceneObject().SetActive(true);
    EXPECT_EQ(Camera::main(), b);
    a->depth = 5;
    a->SetEnabled(true);
    // The camera with depth 5 comes last, although it was created first.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{b, a}));
}

}  // namespace
}  // namespace gpr

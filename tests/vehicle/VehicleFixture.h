// A flat test ground, a main camera and the real car templates, for the vehicle tests.
#pragma once

#include <gtest/gtest.h>

#include "app/content/CarTemplates.h"
#include "level/Tags.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "vehicle/CarController.h"

namespace gpr::testing {

// The engine is a member, so it exists before SetUp creates objects and is still alive when
// TearDown drops the prefs store.
class VehicleTest : public ::testing::Test {
  protected:
    // A fatal assertion here makes gtest skip the test body, so tests may index cars 0 to 2
    // without checking.
    void SetUp() override {
        Prefs::SetStore(MakeMemoryPrefsStore());
        SceneObject* cam = SceneObject::Create("Main Camera");
        cam->tag = kMainCameraTag;
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 2, -15});
        SceneObject* ground = SceneObject::Create("Ground");
        ground->tag = kGroundTag;
        ground->AddComponent<EdgeCollider2D>()->SetPoints({{-50, 0}, {2000, 0}});
        // An entry without a value is a car that did not load. Stopping there keeps each index in
        // carFiles equal to the car's number.
        for (const auto& car : LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars")) {
            ASSERT_TRUE(car.has_value());
            carFiles.push_back(*car);
        }
        ASSERT_GE(carFiles.size(), 3u);
    }
    void TearDown() override { Prefs::SetStore(nullptr); }

    // Instantiates car n standing on the ground at x.
    CarController* SpawnCar(int n, float x = 0.0f) {
        // The root starts 0.6 above the wheel radius: a radius of 0.72 puts it at y = 1.32 over
        // the ground line at 0.
        SceneObject* root =
            Instantiate(*MakeCarTemplate(carFiles[static_cast<size_t>(n)]),
                        {x, carFiles[static_cast<size_t>(n)].wheelRadius + 0.6f, 0});
        return root->GetComponentInChildren<CarController>();
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }

    Engine engine;
    Camera* camera = nullptr;
    std::vector<CarSpec> carFiles;
};

}  // namespace gpr::testing

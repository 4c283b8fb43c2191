#include "app/content/ControllerUiScene.h"

#include <gtest/gtest.h>

#include "app/content/CarTemplates.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/EdgeCollider2D.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/CarController.h"

namespace gpr {
namespace {

// The on-screen controls over a truck, driven by fingers and keys as a player would.
class ControllerUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::SetStore(MakeMemoryPrefsStore());
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.GetOrAddSystem<UiSystem>();
        engine.RegisterScene("Level", -1, [](Scene&) {
            GameObject* cam = GameObject::Create("Main Camera");
            cam->tag = "MainCamera";
            cam->AddComponent<Camera>();
            GameObject* ground = GameObject::Create("Ground");
            ground->AddComponent<EdgeCollider2D>()->SetPoints({{-50, 0}, {500, 0}});
        });
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        engine.LoadSceneNow("Level");
        auto cars = LoadCarSpecs(std::string(GPR_DATA_DIR) + "/cars");
        ASSERT_FALSE(cars.empty());
        ASSERT_TRUE(cars[0].has_value());
        car = Instantiate(*MakeCarTemplate(*cars[0]), {0, 1.5f, 0})
                  ->GetComponentInChildren<CarController>();
        engine.LoadSceneNow("ControllerUi", LoadSceneMode::Additive);
        Frames(30);  // past the input adapter's 0.3 s look-up
    }
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0f / 60.0f);
    }
    Vector2 CentreOf(const char* name) {
        GameObject* go = GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go != nullptr ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2{};
    }
    Engine engine;
    CarController* car = nullptr;
};

TEST_F(ControllerUiTest, FingersHoldPedalAndTiltAtOnceAndReleaseThemApart) {
    InputSystem& input = InputSystem::Get();
    input.QueueTouch(0, PointerPhase::Down, CentreOf(kGasButton));
    input.QueueTouch(1, PointerPhase::Down, CentreOf(kTiltLeftButton));
    Frames(1);
    EXPECT_EQ(car->HoriTempValue(), 2.0f);
    EXPECT_EQ(car->FlipTemp, 2.0f);
    Frames(20);  // held: still throttling, the motors running
    EXPECT_EQ(car->HoriTempValue(), 2.0f);
    EXPECT_TRUE(car->backWheel->useMotor());
    input.QueueTouch(0, PointerPhase::Up, CentreOf(kGasButton));
    Frames(1);
    EXPECT_EQ(car->HoriTempValue(), 0.0f);
    EXPECT_EQ(car->FlipTemp, 2.0f);  // the other finger still tilts
    input.QueueTouch(1, PointerPhase::Up, CentreOf(kTiltLeftButton));
    input.QueueTouch(2, PointerPhase::Down, CentreOf(kBrakeButton));
    Frames(1);
    EXPECT_EQ(car->FlipTemp, 0.0f);
    EXPECT_EQ(car->HoriTempValue(), 1.0f);
}

TEST_F(ControllerUiTest, KeysHoldTheSameButtons) {
    InputSystem& input = InputSystem::Get();
    input.QueueKey(KeyCode::D, true);
    input.QueueKey(KeyCode::DownArrow, true);
    Frames(10);
    EXPECT_EQ(car->HoriTempValue(), 2.0f);
    EXPECT_EQ(car->FlipTemp, 1.0f);
    input.QueueKey(KeyCode::D, false);
    input.QueueKey(KeyCode::DownArrow, false);
    Frames(1);
    EXPECT_EQ(car->HoriTempValue(), 0.0f);
    EXPECT_EQ(car->FlipTemp, 0.0f);
}

}  // namespace
}  // namespace gpr

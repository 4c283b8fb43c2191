// An engine with a UI (built-in font metrics, a 1280x720 screen) and a fresh preference store
// in memory, for the menu's component tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/prefs/Prefs.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "save/PrefKeys.h"

namespace gpr::testing {

class MenuTest : public ::testing::Test {
  protected:
    MenuTest() {
        Prefs::SetStore(MakeMemoryPrefsStore());
        engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        Time::SetTimeScale(1.0f);
        canvas = &CreateCanvas("TestCanvas")->sceneObject();
    }
    ~MenuTest() override { Prefs::SetStore(nullptr); }

    void Frames(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
    // Empty "Menu" (build index 0) and level scenes, the menu entered with a new test canvas in
    // it, so that scene loads have somewhere to go.
    void EnterEmptyMenu() {
        engine.RegisterScene("Menu", 0, [](Scene&) {});
        for (int n = 1; n <= save::kLevelCount; ++n)
            engine.RegisterScene("Level" + std::to_string(n), n, [](Scene&) {});
        engine.LoadSceneNow("Menu");
        canvas = &CreateCanvas("TestCanvas")->sceneObject();
    }
    // A UI object under the test canvas.
    SceneObject& Ui(const std::string& name, SceneObject* parent = nullptr) {
        return CreateUiObject(name, parent != nullptr ? *parent : *canvas)->sceneObject();
    }

    Engine engine;
    SceneObject* canvas = nullptr;
};

}  // namespace gpr::testing

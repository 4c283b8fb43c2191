// The game's own scene table in a headless engine on a preference store in memory: the menu
// scene and the levels as the binary has them, for the menu scene and script driver tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "platform/app/Application.h"
#include "platform/assets/DataPath.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "platform/ui/UiSystem.h"

namespace gpr::testing {

class GameScenesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Application::SetHeadless(true); }
    GameScenesTest() : GameScenesTest(CommandLine{}) {}
    // The scene table as the binary registers it for these options.
    explicit GameScenesTest(const CommandLine& options) {
        Prefs::SetStore(MakeMemoryPrefsStore());
        DataDirectory::Set(GPR_DATA_DIR);
        engine = std::make_unique<Engine>();
        engine->GetOrAddSystem<InputSystem>();
        engine->GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine->AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        RegisterScenes(*engine, options);
    }
    ~GameScenesTest() override {
        engine.reset();
        Prefs::SetStore(nullptr);
        Time::SetTimeScale(1.0f);
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0f / 60.0f);
    }

    std::unique_ptr<Engine> engine;
};

}  // namespace gpr::testing

// A --script file that parses, played headless on the game's scenes from the main menu for at
// most fifteen simulated seconds (past the wait for a widget): the driver runs without a crash, and
// a command that fails is named by the file and its own line.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/ScriptDriver.h"
#include "app/content/MenuScene.h"
#include "platform/app/Application.h"
#include "platform/assets/DataPath.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string file = "fuzz.script";
    auto parsed = ParseUiScript(std::string_view(reinterpret_cast<const char*>(data), size), file);
    if (!parsed)
        return 0;
    std::vector<int> lines;
    for (const ScriptCommand& c : parsed.value())
        lines.push_back(c.line);

    // Whatever the scenes write goes to the fuzzer's own folders, and no page opens.
    static const bool isolated = [] {
        const std::string home = fuzz::TempFolder();
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("HOME", home.c_str(), 1);
        Application::SetUrlOpener("true");
        return true;
    }();
    (void)isolated;
    Application::SetHeadless(true);
    Application::ResetQuit();
    PlayerPrefs::SetStore(MakeMemoryPrefsStore());
    DataDirectory::Set(GPR_DATA_DIR);
    {
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        RegisterScenes(engine, CommandLine{});
        auto& driver =
            engine.AddSystem(std::make_unique<ScriptDriver>(std::move(parsed).value(), file));
        engine.LoadSceneNow(kMainMenuScene);
        for (int i = 0; i < 900 && !driver.finished() && !Application::quitRequested(); ++i)
            engine.Frame(1.0f / 60.0f);
        if (!driver.error().empty()) {
            const std::string& e = driver.error();
            if (e.rfind(file + ":", 0) != 0)
                fuzz::Broken("a failed command not named by the file", e);
            const int line = std::atoi(e.c_str() + file.size() + 1);
            if (std::find(lines.begin(), lines.end(), line) == lines.end())
                fuzz::Broken("a failed command named by a line without a command", e);
        }
    }
    PlayerPrefs::SetStore(nullptr);
    Time::SetTimeScale(1.0f);
    Application::ResetQuit();
    return 0;
}

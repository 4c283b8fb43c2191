// A game script (--script): it parses, or is refused with a message naming the file and the
// line; a script that parses holds only finite, non-negative waits and named widgets, and a
// short one drives the menu for a second of frames without crashing, whatever it clicks.
#include <cmath>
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
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"

namespace {

// Counts parsed commands, not lines of text; a longer script is still checked for its parsed
// values but not run.
constexpr size_t kMaxDrivenCommands = 20;

// Builds a headless engine on the main menu and steps it with the script driver. Settings shared
// by the whole process are put back at the end, because the fuzzer calls this again and again in
// one process.
void Drive(std::vector<gpr::ScriptCommand> commands, const std::string& path) {
    using namespace gpr;
    const bool wasHeadless = Application::isHeadless();
    Application::SetHeadless(true);
    // A quit left over from earlier would end the frame loop below before its first frame.
    Application::ResetQuit();
    // Whatever the clicks save goes to memory, not to a store file that later inputs would read.
    Prefs::SetStore(MakeMemoryPrefsStore());
    DataDirectory::Set(GPR_DATA_DIR);
    {
        // This scope destroys the engine before the preference store is taken away below.
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        engine.GetOrAddSystem<RenderSystem>().SetScreenSize(1280, 720);
        engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        RegisterScenes(engine, CommandLine{});
        auto& driver = engine.AddSystem(std::make_unique<ScriptDriver>(std::move(commands), path));
        engine.LoadSceneNow(kMainMenuScene);
        // At most 60 frames of 1/60 s. A script that waits five seconds is simply cut off after
        // one, which is no failure.
        for (int i = 0; i < 60 && !driver.finished() && !engine.quitRequested() &&
                        !Application::quitRequested();
             ++i)
            engine.Frame(1.0f / 60.0f);
        // The driver may stop with an error; only a message that does not begin with the script's
        // path and a colon breaks the property.
        if (!driver.error().empty() && driver.error().rfind(path + ":", 0) != 0)
            fuzz::Broken("a driver message that does not name the script", driver.error());
    }
    Prefs::SetStore(nullptr);
    Application::ResetQuit();
    Application::SetHeadless(wasHeadless);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gpr;
    const std::string path = fuzz::WriteInput("run.script", data, size);
    auto parsed = LoadUiScript(path);
    if (!parsed) {
        if (parsed.error().rfind(path + ":", 0) != 0)
            fuzz::Broken("a refusal that does not name the file and line", parsed.error());
        return 0;
    }
    int line = 0;
    for (const ScriptCommand& c : parsed.value()) {
        // Starting from 0, line numbers must be positive and strictly rising, so one line yields
        // at most one command: 1, 3, 3 fails at the third.
        if (c.line <= line)
            fuzz::Broken("commands out of line order", std::to_string(c.line));
        line = c.line;
        // NaN compares false with 0, so the sign test alone would let it through. Drag distances
        // may be negative.
        if (!std::isfinite(c.seconds) || c.seconds < 0.0f || c.frames < 0 ||
            !std::isfinite(c.distance.x) || !std::isfinite(c.distance.y))
            fuzz::Broken("a number that cannot be waited or dragged", std::to_string(c.line));
        const bool widget =
            c.kind == ScriptCommand::Kind::Click || c.kind == ScriptCommand::Kind::Press ||
            c.kind == ScriptCommand::Kind::Release || c.kind == ScriptCommand::Kind::Drag;
        if (widget && c.target.empty())
            fuzz::Broken("a widget command without a widget", std::to_string(c.line));
    }
    // The size is read before the commands are moved out, and parsed is not used afterwards.
    if (parsed.value().size() <= kMaxDrivenCommands)
        Drive(std::move(parsed).value(), path);
    return 0;
}

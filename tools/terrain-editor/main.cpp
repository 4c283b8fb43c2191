// gpr-terrain-editor: the terrain authoring tool. Opens a folder of terrain assets; with
// --script applies a list of edits and saves; otherwise (or afterwards) shows the terrain in a
// window with panels over it. `--help` lists the options, shortcuts and the script format.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "EditorApp.h"
#include "EditorOptions.h"
#include "EditorScript.h"
#include "TerrainDocument.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/base/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"

namespace gpr {
namespace {

constexpr const char* kTool = "gpr-terrain-editor";

void PrintError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kTool, message.c_str());
}

// Applies the script and saves. Exit status 0, 1 (an asset did not load, a file could not be
// written) or 2 (the script itself is bad; nothing is written).
int ApplyScript(TerrainDocument& doc, const std::string& scriptPath) {
    std::vector<std::string> errors = doc.LoadErrors();
    if (!errors.empty()) {
        for (const std::string& e : errors)
            PrintError(e);
        PrintError("the script was not run: every asset must load first");
        return 1;
    }
    // The rest loaded: the script runs, and an entry without its rule places nothing.
    for (const std::string& message : doc.LeftOut())
        PrintError("warning: " + message);
    Result<std::string> text = ReadEditorScript(scriptPath);
    if (!text) {
        PrintError(text.error());
        return 2;
    }
    if (Status s = RunEditorScript(doc, scriptPath, text.value()); !s) {
        PrintError(s.error());
        PrintError("no file was written");
        return 2;
    }
    std::vector<std::string> modified = doc.ModifiedAssets();
    if (Status s = doc.Save(); !s) {
        PrintError(s.error());
        return 1;
    }
    std::string saved;
    for (const std::string& m : modified)
        saved += (saved.empty() ? "" : ", ") + m;
    std::printf("%s: %s\n", kTool, saved.empty() ? "nothing to save" : ("saved " + saved).c_str());
    return 0;
}

int RunWindow(Engine& engine, const EditorOptions& o, std::unique_ptr<TerrainDocument> doc) {
    Window::Settings settings;
    settings.title = "Terrain editor";
    settings.width = o.width;
    settings.height = o.height;
    auto opened = Window::Open(settings);
    if (!opened) {
        PrintError("no window: " + opened.error() +
                   " (with --script, --headless runs without one)");
        return 1;
    }
    std::unique_ptr<Window> window = std::move(opened).value();
    if (Status gl = AttachWindowRenderer(engine, *window); !gl) {
        PrintError("no OpenGL renderer: " + gl.error());
        return 1;
    }
    int exitCode = 0;
    {
        EditorAppSettings appSettings;
        appSettings.game = o.game;
        appSettings.level = o.level;
        EditorApp app(*window, appSettings);
        // Warnings (a template the game does not know, a failed write) reach the status line.
        Log::SetSink([&app](LogLevel level, std::string_view message) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
            if (level >= LogLevel::Warning)
                app.SetStatus(std::string(message), level == LogLevel::Error);
        });
        app.SetDocument(std::move(doc));
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        for (long frame = 0; !app.quit() && (o.frames < 0 || frame < o.frames); ++frame) {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            const bool lastFrame = o.frames > 0 && frame == o.frames - 1;
            app.RunFrame(engine, std::min(dt, 0.1f), [&] {
                if (!lastFrame || o.screenshot.empty())
                    return;
                auto pixels = RenderSystem::Get().CapturePixels();
                Status shot =
                    pixels ? pixels.value()->SavePNG(o.screenshot) : Status::Fail(pixels.error());
                if (!shot) {
                    PrintError("no screenshot: " + shot.error());
                    exitCode = 1;
                }
            });
        }
        Log::SetSink(nullptr);
    }
    return exitCode;
}

}  // namespace
}  // namespace gpr

int main(int argc, char** argv) {
    using namespace gpr;
    ParsedEditorOptions parsed =
        ParseEditorOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        PrintError(parsed.error);
        std::fprintf(stderr, "(%s --help lists the options)\n", kTool);
        return 2;
    }
    const EditorOptions& o = parsed.options;
    if (o.help) {
        std::fputs(EditorHelp().c_str(), stdout);
        return 0;
    }
    // Without a display SDL would open an invisible window and the editor would run unseen
    // until killed: say so and stop before anything is opened.
    if (!o.headless) {
        if (Status display = Window::CheckDisplay(); !display) {
            PrintError(display.error() +
                       ". Run under xvfb-run -a, with SDL_VIDEODRIVER=offscreen for an invisible "
                       "window, or apply a --script with --headless.");
            return 2;
        }
    }
    Application::SetHeadless(o.headless);
    Engine engine;
    RenderSystem& render = engine.GetOrAddSystem<RenderSystem>();
    render.SetScreenSize(o.width, o.height);
    auto opened = TerrainDocument::Open(o.folder);
    if (!opened) {
        PrintError(opened.error());
        return 1;
    }
    std::unique_ptr<TerrainDocument> doc = std::move(opened).value();
    if (!o.script.empty()) {
        int code = ApplyScript(*doc, o.script);
        if (code != 0 || o.headless)
            return code;
    }
    return RunWindow(engine, o, std::move(doc));
}

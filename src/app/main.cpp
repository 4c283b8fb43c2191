// Entry point: parses the command line, sets up the stores and backends, runs the frame loop.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "app/ScriptDriver.h"
#include "app/content/LevelScene.h"
#include "app/content/TerrainContent.h"
#include "app/replay/ReplayRun.h"
#include "app/replay/RunRecorder.h"
#include "menu/MenuConfig.h"
#include "platform/app/Application.h"
#include "platform/app/Host.h"
#include "platform/app/Log.h"
#include "platform/app/Window.h"
#include "platform/games/GamesServices.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/math/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"
#include "services/GamesConfig.h"

namespace {

// --replay: plays the run on a copy of the player's store (read, never written) and prints the
// report line the run printed.
int Replay(const std::string& path, const std::string& prefsPath) {
    using namespace gpr;
    auto run = LoadRunForReplay(path);
    if (!run) {
        std::fprintf(stderr, "gravel-peak-rally: %s\n", run.error().c_str());
        return 1;
    }
    std::unique_ptr<PrefsStore> copy;
    if (std::filesystem::exists(prefsPath)) {
        if (auto file = OpenSqlitePrefsStore(prefsPath))
            copy = CopyOfStore(*file.value());
    }
    const RecordedRun& r = run.value();
    ReplayOutcome out = ReplayRecordedRun(r, std::move(copy));
    if (!out.played) {
        std::fprintf(stderr, "gravel-peak-rally: %s: level %d cannot be played\n", path.c_str(),
                     r.level);
        return 1;
    }
    RunReport::SetString("outcome", out.outcome);
    RunReport::SetInt("score", out.score);
    RunReport::SetNumber("time", out.time);
    RunReport::SetInt("backFlips", out.backFlips);
    RunReport::SetInt("frontFlips", out.frontFlips);
    RunReport::SetInt("level", r.level);
    RunReport::SetInt("car", r.car);
    RunReport::SetInt("coins", out.coins);
    RunReport::SetString("scene", LevelSceneName(r.level));
    RunReport::SetInt("frames", out.frames);
    RunReport::SetNumber("simSeconds", out.simSeconds);
    std::printf("%s\n", RunReport::ToJson().c_str());
    if (!out.exact) {
        std::fprintf(stderr,
                     "gravel-peak-rally: %s: the replay came out differently from the recorded "
                     "run: %s\n",
                     path.c_str(), ReplayDifference(out, r).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

namespace {

// The usage text, with the scene names read from the scene table itself.
std::string Help(const gpr::CommandLine& options) {
    gpr::Engine registry;
    gpr::RegisterScenes(registry, options);
    return gpr::CommandLineHelp(registry.sceneNames(), gpr::DefaultSceneName());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gpr;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr,
                     "gravel-peak-rally: %s\n(gravel-peak-rally --help lists the options)\n",
                     parsed.error.c_str());
        return 2;
    }
    const CommandLine& o = parsed.options;
    if (o.help) {
        std::fputs(Help(o).c_str(), stdout);
        return 0;
    }
    if (!o.screenshot.empty() && (o.headless || o.frames < 1)) {
        std::fprintf(stderr,
                     "gravel-peak-rally: --screenshot needs --frames N (N >= 1) and a window, not "
                     "--headless (without a display, run under xvfb-run or with "
                     "SDL_VIDEODRIVER=offscreen)\n");
        return 2;
    }
    // Without a display SDL would open an invisible window and the game would run unseen
    // until killed: say so and stop before anything starts.
    if (!o.headless && o.replay.empty()) {
        if (Status display = Window::CheckDisplay(); !display) {
            std::fprintf(stderr,
                         "gravel-peak-rally: %s. Run with --headless, under xvfb-run -a, or with "
                         "SDL_VIDEODRIVER=offscreen for an invisible window.\n",
                         display.error().c_str());
            return 2;
        }
    }
    std::vector<ScriptCommand> script;
    if (!o.script.empty()) {
        auto loaded = LoadUiScript(o.script);
        if (!loaded) {
            std::fprintf(stderr, "gravel-peak-rally: %s\n", loaded.error().c_str());
            return 2;
        }
        script = std::move(loaded).value();
    }
    if (o.seed)
        Random::InitState(*o.seed);
    const std::string prefsPath = o.prefsPath.empty() ? DefaultPrefsPath() : o.prefsPath;
    if (!o.replay.empty())
        return Replay(o.replay, prefsPath);
    PlayerPrefs::UseFile(prefsPath);
    // The games service: online when an address is given or configured, offline otherwise;
    // its file lies beside the preference store either way.
    UseGamesServices(prefsPath, DataFolder(), o.gamesService);
    // The menu's hosts and package name share the games service's configuration file.
    UseMenuConfig(GamesConfigPath(DataFolder()));

    // Known before any scene is built: the audio and render backends are chosen by it.
    Application::SetHeadless(o.headless);
    Engine engine;
    // Input and the null renderer serve headless runs; a window switches both to SDL and GL.
    engine.GetOrAddSystem<InputSystem>();
    RenderSystem& render = engine.GetOrAddSystem<RenderSystem>();
    GamesServices::AttachTo(engine);
    // Every level run is recorded; the best of each level is kept beside the store.
    engine.AddSystem(std::make_unique<RunRecorder>(prefsPath, DataFolder() + "/cars"));
    render.SetScreenSize(o.width, o.height);
    RegisterScenes(engine, o);
    std::string sceneName = o.scene.empty() ? DefaultSceneName() : o.scene;
    if (!engine.HasScene(sceneName)) {
        std::fprintf(stderr, "gravel-peak-rally: no scene named '%s'\n", sceneName.c_str());
        return 2;
    }
    // A level reads its files now; what is wrong with them has been logged.
    if (!engine.SceneLoadable(sceneName)) {
        std::fprintf(stderr, "gravel-peak-rally: scene '%s' cannot be started\n",
                     sceneName.c_str());
        return 2;
    }
    HostOptions host;
    host.headless = o.headless;
    host.frames = o.frames;
    host.width = o.width;
    host.height = o.height;
    host.gles = o.gles;
    engine.LoadSceneNow(sceneName);
    ScriptDriver* driver = nullptr;
    if (!o.script.empty())
        driver = &engine.AddSystem(std::make_unique<ScriptDriver>(std::move(script), o.script));
    // The screenshot is asked for before the last frame, which writes it before presenting.
    auto afterFrame = [&](long framesDone) {
        if (!o.screenshot.empty() && framesDone == o.frames - 1)
            render.RequestScreenshot(o.screenshot);
        // A headless scripted run without a frame count ends with its script.
        if (driver != nullptr && driver->finished() && o.headless && o.frames < 0)
            Application::Quit();
    };
    auto onWindow = [&](Window& window) {
        if (Status gl = AttachWindowRenderer(engine, window); !gl)
            Log::Error("No OpenGL renderer, nothing will be drawn: " + gl.error());
        AttachWindowInput(engine, window);
        afterFrame(0);
    };
    HostResult result = Host::Run(engine, host, onWindow, afterFrame);
    // What the last run posted goes out before the game ends, if the service answers soon.
    GamesServices::client().FinishSending(10.0);
    if (driver != nullptr && !driver->error().empty()) {
        std::fprintf(stderr, "gravel-peak-rally: %s\n", driver->error().c_str());
        result.exitCode = 2;
    }
    if (!o.screenshot.empty() && result.exitCode == 0) {
        const auto& shot = render.screenshotResult();
        if (!shot || !shot->ok()) {
            std::fprintf(
                stderr, "gravel-peak-rally: %s\n",
                shot ? shot->error().c_str() : "the run ended before the screenshot frame");
            result.exitCode = 1;
        }
    }
    if (o.report) {
        RunReport::SetString("scene", SceneManager::GetActiveScene().name);
        RunReport::SetInt("frames", result.frames);
        RunReport::SetNumber("simSeconds", Time::timeAsDouble());
        std::printf("%s\n", RunReport::ToJson().c_str());
    }
    return result.exitCode;
}

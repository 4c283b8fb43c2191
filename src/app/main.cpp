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
#include "platform/app/Window.h"
#include "platform/base/Log.h"
#include "platform/games/GamesServices.h"
#include "platform/host/Host.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/math/Random.h"
#include "platform/prefs/Prefs.h"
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
    RunReport::SetString("outcome", RunOutcomeName(out.outcome));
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

// The state of a game run that its frame loop's callbacks use.
struct GameRun {
    gpr::CommandLine options;
    gpr::Engine engine;
    gpr::ScriptDriver* driver = nullptr;

    // After the loop: the script's and the screenshot's failures, and the report line; returns
    // the exit status.
    int Finish(const gpr::HostResult& loop) {
        using namespace gpr;
        // What the last run posted goes out before the game ends, if the service answers soon.
        GamesServices::client().FinishSending(10.0);
        int exitCode = loop.exitCode;
        if (driver != nullptr && !driver->error().empty()) {
            std::fprintf(stderr, "gravel-peak-rally: %s\n", driver->error().c_str());
            exitCode = 2;
        }
        if (!options.screenshot.empty() && exitCode == 0) {
            const auto& shot = engine.GetOrAddSystem<RenderSystem>().screenshotResult();
            if (!shot || !shot->ok()) {
                std::fprintf(
                    stderr, "gravel-peak-rally: %s\n",
                    shot ? shot->error().c_str() : "the run ended before the screenshot frame");
                exitCode = 1;
            }
        }
        if (options.report) {
            RunReport::SetString("scene", SceneManager::GetActiveScene().name);
            RunReport::SetInt("frames", loop.frames);
            RunReport::SetNumber("simSeconds", Time::timeAsDouble());
            std::printf("%s\n", RunReport::ToJson().c_str());
        }
        return exitCode;
    }
};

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
    Prefs::UseFile(prefsPath);
    // The games service: online when an address is given or configured, offline otherwise;
    // its file lies beside the preference store either way.
    UseGamesServices(prefsPath, DataFolder(), o.gamesService);
    // The menu's hosts and package name share the games service's configuration file.
    UseMenuConfig(GamesConfigPath(DataFolder()));

    // Known before any scene is built: the audio and render backends are chosen by it.
    Application::SetHeadless(o.headless);
    // What the frame loop's callbacks use lives on the heap: in a browser the loop goes on
    // after main has returned.
    auto game = std::make_shared<GameRun>();
    game->options = o;
    Engine& engine = game->engine;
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
    if (!o.script.empty()) {
        game->driver =
            &engine.AddSystem(std::make_unique<ScriptDriver>(std::move(script), o.script));
    }
    GameRun* g = game.get();
    // The screenshot is asked for before the last frame, which writes it before presenting.
    auto afterFrame = [g](long framesDone) {
        const CommandLine& opts = g->options;
        if (!opts.screenshot.empty() && framesDone == opts.frames - 1)
            g->engine.GetOrAddSystem<RenderSystem>().RequestScreenshot(opts.screenshot);
        // A headless scripted run without a frame count ends with its script.
        if (g->driver != nullptr && g->driver->finished() && opts.headless && opts.frames < 0)
            Application::Quit();
    };
    auto onWindow = [g, afterFrame](Window& window) {
        if (Status gl = AttachWindowRenderer(g->engine, window); !gl)
            Log::Error("No OpenGL renderer, nothing will be drawn: " + gl.error());
        AttachWindowInput(g->engine, window);
        afterFrame(0);
    };
    return Host::Start(engine, host, onWindow, afterFrame,
                       [game](const HostResult& result) mutable {
                           const int code = game->Finish(result);
                           game.reset();
                           return code;
                       });
}

// Entry point: parses the command line, sets up the stores and backends, runs the frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "platform/app/Application.h"
#include "platform/app/Host.h"
#include "platform/app/Log.h"
#include "platform/math/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

int main(int argc, char** argv) {
    using namespace gpr;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedCommandLine parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "gravel-peak-rally: %s\n\n%s", parsed.error.c_str(),
                     CommandLineHelp().c_str());
        return 2;
    }
    const CommandLine& o = parsed.options;
    if (o.help) {
        std::fputs(CommandLineHelp().c_str(), stdout);
        return 0;
    }
    if (o.seed)
        Random::InitState(*o.seed);
    PlayerPrefs::UseFile(o.prefsPath.empty() ? DefaultPrefsPath() : o.prefsPath);

    Engine engine;
    RegisterScenes(engine, o);
    std::string sceneName = o.scene.empty() ? DefaultSceneName() : o.scene;
    if (!engine.HasScene(sceneName)) {
        std::fprintf(stderr, "gravel-peak-rally: no scene named '%s'\n", sceneName.c_str());
        return 2;
    }
    HostOptions host;
    host.headless = o.headless;
    host.frames = o.frames;
    host.width = o.width;
    host.height = o.height;
    engine.LoadSceneNow(sceneName);
    HostResult result = Host::Run(engine, host);
    if (o.report) {
        RunReport::SetString("scene", SceneManager::GetActiveScene().name);
        RunReport::SetInt("frames", result.frames);
        RunReport::SetNumber("simSeconds", Time::timeAsDouble());
        std::printf("%s\n", RunReport::ToJson().c_str());
    }
    return result.exitCode;
}

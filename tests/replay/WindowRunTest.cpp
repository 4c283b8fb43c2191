// A level run in a real window, with the frame times the window loop measures: its recording
// replays headless to the same truck.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/content/ControllerUiScene.h"
#include "app/content/LevelScene.h"
#include "app/content/TerrainContent.h"
#include "app/replay/ReplayRun.h"
#include "app/replay/RunRecorder.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/TempFolder.h"
#include "platform/host/Host.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/math/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/WindowRenderer.h"

// Leak checking is off in this program, as in the other programs that drive a real OpenGL
// driver (the driver and the X and D-Bus client libraries keep allocations for the life of the
// process); the same replay code runs leak-checked in replay_tests.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace gpr {
namespace {

bool DisplayRequired() {
    const char* v = std::getenv("GPR_REQUIRE_DISPLAY");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

TEST(WindowRunTest, WindowedRunWithMeasuredFrameTimesReplaysTheSameWay) {
    if (Status display = Window::CheckDisplay(); !display) {
        if (DisplayRequired())
            FAIL() << "GPR_REQUIRE_DISPLAY=1: " << display.error();
        GTEST_SKIP() << display.error();
    }
    // Level 1 cut short at x = 90, so the run takes seconds of real time.
    test::TempFolder tmp;
    const std::string dir = tmp.File("short");
    std::filesystem::copy(DataFolder() + "/levels/level1", dir);
    auto level = nlohmann::ordered_json::parse(tmp.Read("short/level.json"));
    level["levelLength"] = 90.0;
    level["slowZones"] = nlohmann::ordered_json::array();
    tmp.Write("short/level.json", level.dump(2));

    std::optional<RecordedRun> run;
    Application::SetHeadless(false);
    Prefs::SetStore(MakeMemoryPrefsStore());
    Random::InitState(3);
    HostResult host;
    {
        Engine engine;
        engine.GetOrAddSystem<InputSystem>();
        RenderSystem& render = engine.GetOrAddSystem<RenderSystem>();
        render.SetScreenSize(640, 360);
        auto& recorder =
            engine.AddSystem(std::make_unique<RunRecorder>("", DataFolder() + "/cars"));
        LevelSceneSettings settings;
        settings.autopilot = true;
        settings.levelDir = dir;
        settings.levelDirLevel = 1;
        RegisterLevels(engine, settings);
        engine.RegisterScene("ControllerUi", -1, [](Scene& s) { BuildControllerUi(s); });
        engine.LoadSceneNow("Level1");
        HostOptions o;
        o.frames = 60 * 60;
        o.width = 640;
        o.height = 360;
        o.vsync = false;
        host = Host::Run(
            engine, o,
            [&](Window& window) {
                ASSERT_TRUE(AttachWindowRenderer(engine, window).ok());
                AttachWindowInput(engine, window);
            },
            [&](long) {
                if (recorder.lastRun() && !run) {
                    run = recorder.lastRun();
                    engine.Quit();
                }
            });
    }
    Prefs::SetStore(nullptr);
    Application::SetHeadless(true);
    Application::ResetQuit();
    ASSERT_EQ(host.exitCode, 0) << host.error;
    ASSERT_TRUE(run) << "the windowed run did not reach its end panel";
    EXPECT_EQ(run->outcome, RunOutcome::Finished);
    EXPECT_EQ(run->screenWidth, 640);
    // Measured frame times: not all alike.
    float lo = 1.0f;
    float hi = 0.0f;
    for (const RunFrame& f : run->frames) {
        lo = std::min(lo, f.dt);
        hi = std::max(hi, f.dt);
    }
    EXPECT_LT(lo, hi);
    ReplayOutcome r = ReplayRecordedRun(*run, nullptr, dir);
    EXPECT_EQ(r.truckHash, run->truckHash);
    EXPECT_TRUE(r.exact);
    EXPECT_EQ(r.score, run->score);
    EXPECT_EQ(r.time, run->time);
}

}  // namespace
}  // namespace gpr

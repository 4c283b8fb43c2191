/*
 * Drives the engine frame by frame until the frame limit, a quit request or a closed window ends
 * the loop. Headless runs feed it a constant step and open no window. Windowed runs open one, let
 * the caller attach to it, then repeat poll, clear, engine frame and present, sleeping between
 * frames when vsync is off or proves to be ignored. A window that cannot be opened is reported
 * through the result, with exit code 1.
 */
#include "platform/app/Host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Log.h"
#include "platform/app/Window.h"
#include "platform/scene/Engine.h"

namespace gpr {

namespace {

// Asked before each frame: a limit of 0 runs none, and a quit raised during a frame ends the loop
// only after that frame is counted.
bool Done(const Engine& engine, const HostOptions& o, long frame) {
    if (o.frames >= 0 && frame >= o.frames)
        return true;
    return Application::quitRequested() || engine.quitRequested();
}

}  // namespace

HostResult Host::Run(Engine& engine, const HostOptions& o, WindowReady onWindow,
                     AfterFrame afterFrame) {
    HostResult result;
    Application::SetHeadless(o.headless);
    if (o.headless) {
        while (!Done(engine, o, result.frames)) {
            engine.Frame(kHeadlessFrameSeconds);
            ++result.frames;
            if (afterFrame)
                afterFrame(result.frames);
        }
        return result;
    }

    Window::Settings settings;
    settings.width = o.width;
    settings.height = o.height;
    settings.vsync = o.vsync;
    settings.gles = o.gles;
    auto opened = Window::Open(settings);
    if (!opened) {
        result.exitCode = 1;
        result.error = opened.error();
        Log::Error("No window: " + opened.error() + " (use --headless to run without one)");
        return result;
    }
    std::unique_ptr<Window> window = std::move(opened).value();
    Log::Info("OpenGL context: " + window->glVersion());
    if (onWindow)
        onWindow(*window);

    using Clock = std::chrono::steady_clock;
    // Integer division: 1000000 / 60 gives 16666 microseconds.
    const auto frameBudget = std::chrono::microseconds(1000000 / kPacedFrameRate);
    // Some drivers accept a swap interval and ignore it (virtual X servers, offscreen
    // contexts); the first frames tell, and such a loop paces itself instead of spinning.
    constexpr long kVsyncProbeFrames = 30;
    const auto probeStart = Clock::now();
    // Starting from here keeps the time spent opening the window out of the first dt.
    auto last = probeStart;
    auto deadline = probeStart;
    while (!Done(engine, o, result.frames)) {
        if (!window->PollEvents())
            break;
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // Sky colour under whatever the renderers draw.
        window->Clear(0.53f, 0.75f, 0.92f);
        engine.Frame(std::clamp(dt, 0.0f, kMaxFrameSeconds));
        window->SwapBuffers();
        ++result.frames;
        if (afterFrame)
            afterFrame(result.frames);
        if (window->vsyncActive() && result.frames == kVsyncProbeFrames) {
            float avg = std::chrono::duration<float>(Clock::now() - probeStart).count() /
                        static_cast<float>(kVsyncProbeFrames);
            // At 60 Hz the limit is 0.5 / 60 s, about 8.3 ms: a lower average means frames pass
            // more than twice as fast as the display refreshes.
            if (avg < 0.5f / static_cast<float>(window->refreshRate())) {
                window->SetVsync(false);
                Log::Info("Vsync is not honoured here; pacing frames to " +
                          std::to_string(kPacedFrameRate) + " Hz");
            }
        }
        if (!window->vsyncActive()) {
            // A deadline rather than a sleep per frame keeps the average at the budget.
            deadline = std::max(deadline + frameBudget, Clock::now() - frameBudget);
            // After a stall the deadline lies at most one budget in the past, so the loop does not
            // race through many frames to catch up. The same bound covers the switch after the
            // probe, when the deadline still equals probeStart.
            std::this_thread::sleep_until(deadline);
        }
    }
    return result;
}

}  // namespace gpr

#include "platform/app/Host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Log.h"
#include "platform/app/Window.h"
#include "platform/scene/Engine.h"

namespace gpr {

namespace {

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
    auto opened = Window::Open(settings);
    if (!opened) {
        result.exitCode = 1;
        result.error = opened.error();
        Log::Error("No window: " + opened.error() + " (use --headless to run without one)");
        return result;
    }
    std::unique_ptr<Window> window = std::move(opened).value();
    if (onWindow)
        onWindow(*window);

    using Clock = std::chrono::steady_clock;
    // Without vsync the loop paces itself to 60 frames per second.
    const auto frameBudget = std::chrono::microseconds(16667);
    auto last = Clock::now();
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
        if (!window->vsyncActive()) {
            auto spent = Clock::now() - now;
            if (spent < frameBudget)
                std::this_thread::sleep_for(frameBudget - spent);
        }
    }
    return result;
}

}  // namespace gpr

/*
 * Open is called once, then Step until it returns false. A frame checks for the end, polls and
 * clears the window if there is one, runs the engine, presents, and only then counts itself and
 * calls back. The frame count and any opening error collect in result_.
 */
#include "platform/host/HostLoop.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

namespace gpr {

double HostClockSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

HostLoop::HostLoop(Engine& engine, const HostOptions& options, Host::WindowReady onWindow,
                   Host::AfterFrame afterFrame)
    : engine_(engine),
      options_(options),
      onWindow_(std::move(onWindow)),
      afterFrame_(std::move(afterFrame)) {
    Application::SetHeadless(options_.headless);
}

// Defined here, where Window is a complete type, because the header only declares it and the
// unique_ptr must be able to delete it.
HostLoop::~HostLoop() = default;

bool HostLoop::Open() {
    if (options_.headless)
        return true;
    Window::Settings settings;
    settings.width = options_.width;
    settings.height = options_.height;
    settings.vsync = options_.vsync;
    settings.gles = options_.gles;
    auto opened = Window::Open(settings);
    if (!opened) {
        result_.exitCode = 1;
        result_.error = opened.error();
        Log::Error("No window: " + opened.error() + " (use --headless to run without one)");
        return false;
    }
    window_ = std::move(opened).value();
    Log::Info("OpenGL context: " + window_->glVersion());
    if (onWindow_)
        onWindow_(*window_);
    // Read after onWindow, so time spent attaching renderers does not count into the first frame.
    lastFrameSeconds_ = HostClockSeconds();
    return true;
}

bool HostLoop::Done() const {
    // Tested before a frame runs: with frames = 3, three steps return true and the fourth false,
    // and 0 runs none.
    if (options_.frames >= 0 && result_.frames >= options_.frames)
        return true;
    return Application::quitRequested() || engine_.quitRequested();
}

void HostLoop::AfterFrame() {
    // Counted first, so the callback sees 1 for the first frame.
    ++result_.frames;
    if (afterFrame_)
        afterFrame_(result_.frames);
}

bool HostLoop::StepFixed(float seconds) {
    if (Done())
        return false;
    if (window_) {
        if (!window_->PollEvents())
            return false;
        // Sky colour under whatever the renderers draw.
        window_->Clear(0.53f, 0.75f, 0.92f);
    }
    engine_.Frame(seconds);
    if (window_)
        window_->SwapBuffers();
    AfterFrame();
    return true;
}

bool HostLoop::Step() {
    if (options_.headless)
        return StepFixed(kHeadlessFrameSeconds);
    const double now = HostClockSeconds();
    const double dt = lastFrameSeconds_ < 0.0 ? 0.0 : now - lastFrameSeconds_;
    lastFrameSeconds_ = now;
    // A 0.25 s stall reaches the engine as 0.1 s; the rest of that time is dropped, not made up
    // later.
    return StepFixed(std::clamp(static_cast<float>(dt), 0.0f, kMaxFrameSeconds));
}

}  // namespace gpr

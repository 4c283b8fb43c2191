// The frame loop's body, shared by the desktop loop and the browser's: opens the window (or
// none), and runs one frame at a time. Platform-internal.
#pragma once

#include <memory>

#include "platform/host/Host.h"

namespace gpr {

class HostLoop {
  public:
    HostLoop(Engine& engine, const HostOptions& options, Host::WindowReady onWindow,
             Host::AfterFrame afterFrame);
    ~HostLoop();
    HostLoop(const HostLoop&) = delete;
    HostLoop& operator=(const HostLoop&) = delete;

    // Opens the window of a windowed run and hands it to onWindow; false (with the result's
    // error set) when none opens.
    bool Open();
    // Runs one frame: headless with the fixed frame time, windowed with the time since the
    // previous frame (clamped). False once the loop is over (frame count reached, quit asked,
    // window closed); no frame ran then.
    bool Step();
    // Runs one frame of the given length, whatever the clock says.
    bool StepFixed(float seconds);
    const HostResult& result() const { return result_; }
    HostResult& result() { return result_; }
    Window* window() const { return window_.get(); }
    const HostOptions& options() const { return options_; }

  private:
    bool Done() const;
    void AfterFrame();

    Engine& engine_;
    HostOptions options_;
    Host::WindowReady onWindow_;
    Host::AfterFrame afterFrame_;
    std::unique_ptr<Window> window_;
    HostResult result_;
    double lastFrameSeconds_ = -1.0;
};

// Seconds on a monotonic clock.
double HostClockSeconds();

}  // namespace gpr

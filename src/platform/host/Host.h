// Runs the engine's frame loop: headless with a fixed 1/60 s per frame (reproducible), or in a
// window with the measured frame time, clamped. The desktop loop paces itself; in a browser
// the page's animation frames drive it.
#pragma once

#include <functional>
#include <string>

namespace gpr {

class Engine;
class Window;

struct HostOptions {
    bool headless = false;
    // Frames to run; negative runs until quit (window closed, Esc, or Application::Quit).
    long frames = -1;
    int width = 1280;
    int height = 720;
    // Windowed runs: wait for the display's refresh when the driver honours it; otherwise (or
    // with false) the loop paces itself to kPacedFrameRate.
    bool vsync = true;
    // Windowed runs: draw through an OpenGL ES 3.0 context, as phones do.
    bool gles = false;
};

inline constexpr int kPacedFrameRate = 60;

// Longest frame the windowed loop feeds the engine; a stall (window drag, breakpoint) must not
// turn into a burst of physics steps.
inline constexpr float kMaxFrameSeconds = 0.1f;
inline constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

struct HostResult {
    long frames = 0;
    int exitCode = 0;
    std::string error;
};

class Host {
  public:
    // Called once the window exists (windowed runs only), before the first frame: renderers
    // and input systems attach here.
    using WindowReady = std::function<void(Window&)>;
    // Called after every frame (windowed runs: after presenting).
    using AfterFrame = std::function<void(long frame)>;

    // Called once the loop has ended; returns the program's exit status.
    using Finished = std::function<int(const HostResult&)>;

    // Runs the loop to its end (desktop builds only: a browser keeps the loop itself).
    static HostResult Run(Engine& engine, const HostOptions& options, WindowReady onWindow = {},
                          AfterFrame afterFrame = {});
    // Runs the loop and calls finished with its result. On the desktop that happens before
    // Start returns, which returns finished's exit status. In a browser, which calls the loop
    // once per animation frame so the page stays responsive, Start returns 0 at once, and the
    // program exits with finished's status when the loop ends: everything the callbacks use
    // must outlive the caller's stack frame.
    static int Start(Engine& engine, const HostOptions& options, WindowReady onWindow,
                     AfterFrame afterFrame, Finished finished);
};

}  // namespace gpr

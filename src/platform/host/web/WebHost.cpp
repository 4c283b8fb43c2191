// The frame loop in a browser: the page calls it once per animation frame (windowed) or as
// often as it can between its own work (headless), and it hands control back every time.
#include <emscripten.h>

#include <memory>

#include "platform/host/Host.h"
#include "platform/host/HostLoop.h"
#include "platform/host/web/WebPage.h"

namespace gpr {

namespace {

// A headless run does as many fixed frames per call as fit in this much wall time, so a
// simulated minute does not wait for 3,600 animation frames.
constexpr double kHeadlessSliceSeconds = 0.012;

struct WebRun {
    std::unique_ptr<HostLoop> loop;
    Host::Finished finished;
};

void Finish(WebRun* run) {
    emscripten_cancel_main_loop();
    std::unique_ptr<WebRun> owned(run);
    HostResult result = owned->loop->result();
    owned->loop.reset();  // the window closes here, while the engine still exists
    WebPage::LoopEnded(result);
    const int code = owned->finished ? owned->finished(result) : result.exitCode;
    owned.reset();
    // Stdout is flushed and the page told how the program ended.
    emscripten_force_exit(code);
}

void Tick(void* arg) {
    auto* run = static_cast<WebRun*>(arg);
    HostLoop& loop = *run->loop;
    const double started = HostClockSeconds();
    bool going = true;
    if (loop.options().headless) {
        const double until = HostClockSeconds() + kHeadlessSliceSeconds;
        do {
            going = loop.Step();
        } while (going && HostClockSeconds() < until);
    } else {
        going = loop.Step();
    }
    WebPage::FrameDone(loop.result().frames, HostClockSeconds() - started);
    if (!going)
        Finish(run);
}

}  // namespace

int Host::Start(Engine& engine, const HostOptions& options, WindowReady onWindow,
                AfterFrame afterFrame, Finished finished) {
    auto run = std::make_unique<WebRun>();
    run->loop =
        std::make_unique<HostLoop>(engine, options, std::move(onWindow), std::move(afterFrame));
    run->finished = std::move(finished);
    if (!run->loop->Open()) {
        Finish(run.release());
        return 1;
    }
    // Headless frames are not shown: the page's fast message timer drives them instead of the
    // display's refresh.
    emscripten_set_main_loop_arg(Tick, run.release(), 0, 0);
    if (options.headless)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0;
}

}  // namespace gpr

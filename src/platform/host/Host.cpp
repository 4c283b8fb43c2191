#include "platform/host/Host.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/app/Window.h"
#include "platform/base/Log.h"
#include "platform/host/HostLoop.h"

namespace gpr {

HostResult Host::Run(Engine& engine, const HostOptions& o, WindowReady onWindow,
                     AfterFrame afterFrame) {
    HostLoop loop(engine, o, std::move(onWindow), std::move(afterFrame));
    if (!loop.Open())
        return loop.result();
    if (o.headless) {
        while (loop.Step()) {
        }
        return loop.result();
    }
    Window& window = *loop.window();
    using Clock = std::chrono::steady_clock;
    const auto frameBudget = std::chrono::microseconds(1000000 / kPacedFrameRate);
    // Some drivers accept a swap interval and ignore it (virtual X servers, offscreen
    // contexts); the first frames tell, and such a loop paces itself instead of spinning.
    constexpr long kVsyncProbeFrames = 30;
    const auto probeStart = Clock::now();
    auto deadline = probeStart;
    while (loop.Step()) {
        const long frames = loop.result().frames;
        if (window.vsyncActive() && frames == kVsyncProbeFrames) {
            float avg = std::chrono::duration<float>(Clock::now() - probeStart).count() /
                        static_cast<float>(kVsyncProbeFrames);
            if (avg < 0.5f / static_cast<float>(window.refreshRate())) {
                window.SetVsync(false);
                Log::Info("Vsync is not honoured here; pacing frames to " +
                          std::to_string(kPacedFrameRate) + " Hz");
            }
        }
        if (!window.vsyncActive()) {
            // A deadline rather than a sleep per frame keeps the average at the budget.
            deadline = std::max(deadline + frameBudget, Clock::now() - frameBudget);
            std::this_thread::sleep_until(deadline);
        }
    }
    return loop.result();
}

int Host::Start(Engine& engine, const HostOptions& options, WindowReady onWindow,
                AfterFrame afterFrame, Finished finished) {
    HostResult result = Run(engine, options, std::move(onWindow), std::move(afterFrame));
    return finished ? finished(result) : result.exitCode;
}

}  // namespace gpr

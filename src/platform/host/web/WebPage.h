// The game's side of the page it runs in (web/page.js is the other side): the state the page
// can read, the saves folder kept in the browser's storage, the back gesture, and the end of
// the game. Platform-internal, browser build only.
#pragma once

#include "platform/host/Host.h"

namespace gpr {

class WebPage {
  public:
    // After every call of the frame loop, which took workSeconds: publishes the game's state to
    // the page and writes the saves folder through to the browser's storage when a file in it
    // changed.
    static void FrameDone(long frames, double workSeconds);
    // The loop has ended: the page says so (with the error, when there is one).
    static void LoopEnded(const HostResult& result);
};

}  // namespace gpr

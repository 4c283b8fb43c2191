// Size of the drawable area in pixels, as the current engine's render system knows it. The
// window backend keeps it current (resize, fullscreen); headless runs keep the size they were
// given (1280x720 by default).
#pragma once

namespace gpr {

class Screen {
  public:
    static int width();
    static int height();
    static float aspect() { return static_cast<float>(width()) / static_cast<float>(height()); }
    static bool fullScreen();

    // Backend side (and tests): a new drawable size, at least 1x1, and fullscreen state.
    static void SetSize(int width, int height);
    static void SetFullScreen(bool value);
};

}  // namespace gpr

// The game window: an SDL2 window with an OpenGL 3.3 core context, or an OpenGL ES 3.0 one as
// phones have. Platform-internal header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Result.h"

union SDL_Event;
struct SDL_Window;

namespace gpr {

class Window {
  public:
    struct Settings {
        std::string title = "Gravel Peak Rally";
        int width = 1280;
        int height = 720;
        bool vsync = true;
        bool resizable = true;
        bool gles = false;  // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
    };
    // Opens a window; fails with a message when no display or GL context is available.
    static Result<std::unique_ptr<Window>> Open(const Settings& settings);
    // Fails, saying why, when no display can show a window: video cannot start, or SDL found
    // none and would fall back by itself to an invisible driver (offscreen, dummy). Asking for
    // one with SDL_VIDEODRIVER is a choice, not a fallback, and passes. A display that passes
    // keeps video started (once) for the window that follows.
    static Status CheckDisplay();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Pumps the event queue; every event goes to the listeners. False once the user closed
    // the window or pressed Esc (unless a screen takes Esc; never in a browser). Losing focus,
    // minimising or hiding the window puts the application in the background until it is
    // back in front (Application::inBackground).
    bool PollEvents();
    using EventListener = std::function<void(const SDL_Event&)>;
    void AddEventListener(EventListener listener);
    // Called when the window is about to close, while its GL context still exists (renderers
    // free their GPU objects here). Latest first.
    void AddCloseListener(std::function<void()> listener);
    void SwapBuffers();
    // Clears the back buffer to a colour (components 0..1).
    void Clear(float r, float g, float b);
    // The real size, also after fullscreen changes the platform did not carry out as asked.
    int width() const;
    int height() const;
    // Drawable size in pixels (differs from the window size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    bool vsyncActive() const { return vsync_; }
    bool gles() const { return gles_; }
    // The context's version and renderer as the driver names them, e.g.
    // "OpenGL ES 3.2 Mesa 22.3.6 (llvmpipe ...)".
    std::string glVersion() const;
    // Asks for (or drops) vsync; returns whether it is now on.
    bool SetVsync(bool on);
    // Refresh rate of the window's display in Hz, 60 when the display does not say.
    int refreshRate() const;
    // Fills the display, or goes back to the window as it was (also without a window manager).
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Resizes the window (in window units; the drawable may be larger on high-density screens).
    void SetSize(int width, int height);
    SDL_Window* sdlWindow() const { return window_; }

  private:
    Window() = default;
    // Tells the application when the window goes to the background (focus lost, minimised,
    // hidden) and comes back.
    void NoteForeground(uint8_t windowEvent);
    void Size(int& width, int& height) const;
    void DrawableSize(int& width, int& height) const;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool vsync_ = false;
    bool gles_ = false;
    bool fullscreen_ = false;
    struct Placement {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    Placement windowed_;  // position and size to go back to from fullscreen
    std::vector<EventListener> listeners_;
    std::vector<std::function<void()>> closeListeners_;
};

}  // namespace gpr

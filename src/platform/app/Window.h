// The game window: an SDL2 window with an OpenGL 3.3 core context. Platform-internal header.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Result.h"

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
    };
    // Opens a window; fails with a message when no display or GL context is available.
    static Result<std::unique_ptr<Window>> Open(const Settings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Pumps the event queue; every event goes to the listeners. False once the user closed
    // the window or pressed Esc.
    bool PollEvents();
    using EventListener = std::function<void(const SDL_Event&)>;
    void AddEventListener(EventListener listener);
    void SwapBuffers();
    // Clears the back buffer to a colour (components 0..1).
    void Clear(float r, float g, float b);
    int width() const;
    int height() const;
    // Drawable size in pixels (differs from the window size on high-density screens).
    int drawableWidth() const;
    int drawableHeight() const;
    bool vsyncActive() const { return vsync_; }
    void ToggleFullscreen();
    SDL_Window* sdlWindow() const { return window_; }

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool vsync_ = false;
    bool fullscreen_ = false;
    std::vector<EventListener> listeners_;
};

}  // namespace gpr

/*
 * Opens an SDL window with an OpenGL context, feeds its events to listeners and reports sizes,
 * vsync and fullscreen state. The frame loop calls PollEvents, which returns false once the window
 * should close; closing itself is left to the destructor. Sizes are asked of the X server first
 * and of SDL otherwise, and nothing here caches them. In a browser the context is OpenGL ES, the
 * page sets the pace and Esc does not close the window.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include "platform/app/Application.h"
#include "platform/app/GlApi.h"
#include "platform/app/X11Window.h"

namespace gpr {

namespace {

#ifdef __EMSCRIPTEN__
// A browser offers WebGL 2, which is OpenGL ES 3.0, and shows frames at its own pace.
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const Settings& asked) {
    Settings settings = asked;
    settings.gles = settings.gles || kBrowser;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Result<std::unique_ptr<Window>>::Fail(std::string("cannot start video: ") +
                                                     SDL_GetError());
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first. The request is for ES 3.0 or core 3.3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* w =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, flags);
    // Until the Window object exists, each failure undoes by hand what was started before it. The
    // error text is copied first, since the cleanup calls could replace it.
    if (w == nullptr) {
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Result<std::unique_ptr<Window>>::Fail("cannot open a window: " + err);
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (ctx == nullptr) {
        std::string err = SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Result<std::unique_ptr<Window>>::Fail(
            std::string("cannot create an ") + (settings.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
            " context: " + err);
    }
    // From here the destructor owns the SDL window, the context and the video start.
    std::unique_ptr<Window> window(new Window());
    window->window_ = w;
    window->glContext_ = ctx;
    window->gles_ = settings.gles;
    // Needs a current context, which SDL_GL_CreateContext has just provided.
    window->SetVsync(settings.vsync);
    return window;
}

// Tells whether a window would be visible, by starting video and looking at the driver SDL chose.
Status Window::CheckDisplay() {
    if (kBrowser)
        return Status::Ok();  // the page's canvas
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Status::Fail(std::string("cannot start video: ") + SDL_GetError());
    const char* current = SDL_GetCurrentVideoDriver();
    std::string driver = current != nullptr ? current : "";
    if (driver != "offscreen" && driver != "dummy") {
        // Video stays started for the window that follows: starting it again costs as much as
        // the first time (a new connection to the display).
        static bool kept = false;
        // SDL counts its starts. One is kept for the whole run, and a repeated check gives its own
        // back.
        if (kept)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        kept = true;
        return Status::Ok();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // An invisible driver is fine when it was asked for by name. The variable may list several, as
    // in "x11,offscreen", so it is searched and not compared.
    if (asked != nullptr && std::string(asked).find(driver) != std::string::npos)
        return Status::Ok();
    return Status::Fail(
        "no display found (DISPLAY and WAYLAND_DISPLAY name none that opens); "
        "SDL would fall back to its invisible '" +
        driver + "' driver");
}

// The listeners run first, newest first, while the context still exists, so they can release what
// they hold in it. The context then goes before its window.
Window::~Window() {
    for (auto it = closeListeners_.rbegin(); it != closeListeners_.rend(); ++it)
        (*it)();
    if (glContext_ != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Drains the whole queue even after a close request. Listeners get each event before the window
// acts on it, and must not add listeners from inside the call, since the list is being walked.
bool Window::PollEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        for (auto& l : listeners_)
            l(e);
        if (e.type == SDL_QUIT)
            open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)
            open = false;
        // A page cannot close itself: in a browser Esc only goes to the screens that take it.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE &&
            !Application::escapeClaimed() && !kBrowser)
            open = false;
        if (e.type == SDL_WINDOWEVENT)
            NoteForeground(e.window.event);
        // Key repeats are ignored; otherwise holding F11 would flip the mode again and again.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) {
            ToggleFullscreen();
        }
    }
    return open;
}

void Window::AddEventListener(EventListener listener) {
    listeners_.push_back(std::move(listener));
}

void Window::AddCloseListener(std::function<void()> listener) {
    closeListeners_.push_back(std::move(listener));
}

void Window::NoteForeground(uint8_t windowEvent) {
    switch (windowEvent) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            Application::SetInBackground(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Application::SetInBackground(false);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            // Back in view; the game is in front again once it has the keyboard (a browser's
            // page shown again has it at once).
            if (kBrowser || (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0)
                Application::SetInBackground(false);
            break;
        default:
            break;
    }
}

// Returns what is really in force, not what was asked: a driver may refuse the swap interval. It
// acts on the current context.
bool Window::SetVsync(bool on) {
    if (kBrowser) {
        vsync_ = true;  // the page's animation frames follow the display
        return vsync_;
    }
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly, as the interval may still be 1 from an earlier call.
    if (!vsync_)
        SDL_GL_SetSwapInterval(0);
    return vsync_;
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    // SDL gives 0 for an unknown rate, which falls back to 60 like a failed query.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

std::string Window::glVersion() const {
    // glGetString returns null without a current context, and a string cannot be built from null.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version != nullptr ? version : "unknown version") + " (" +
           (renderer != nullptr ? renderer : "unknown renderer") + ")";
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void Window::Clear(float r, float g, float b) {
    // Uses pixels, not window units: on a high-density display the drawable can be larger than the
    // window.
    glViewport(0, 0, drawableWidth(), drawableHeight());
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::Size(int& width, int& height) const {
    // SDL keeps its own idea of the size, which on an X server without a window manager stays
    // at the fullscreen size that was asked for; the server knows the real one.
    if (X11WindowSize(window_, width, height))
        return;
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::DrawableSize(int& width, int& height) const {
    if (X11WindowSize(window_, width, height))
        return;  // X11 has no scaled window units
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

int Window::width() const {
    int w = 0;
    int h = 0;
    Size(w, h);
    return w;
}

int Window::height() const {
    int w = 0;
    int h = 0;
    Size(w, h);
    return h;
}

int Window::drawableWidth() const {
    int w = 0;
    int h = 0;
    DrawableSize(w, h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0;
    int h = 0;
    DrawableSize(w, h);
    return h;
}

void Window::ToggleFullscreen() {
    fullscreen_ = !fullscreen_;
    if (fullscreen_) {
        // Saved before the switch, because afterwards the size would be that of the display.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        Size(windowed_.w, windowed_.h);
    }
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (X11HasWindowManager(window_))
        return;
    // Nobody else will resize the window on a bare X server.
    SDL_Rect r{windowed_.x, windowed_.y, windowed_.w, windowed_.h};
    // Leaving fullscreen skips the query, so r keeps the saved place. A window of 1280 by 720 at
    // (100, 50) on a 1920 by 1080 display at the origin gets 0, 0, 1920, 1080 on the way in and
    // 100, 50, 1280, 720 on the way out.
    if (fullscreen_ && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &r) != 0)
        return;
    X11MoveResize(window_, r.x, r.y, r.w, r.h);
}

}  // namespace gpr

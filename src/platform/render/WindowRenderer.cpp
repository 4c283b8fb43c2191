/*
 * Creates an OpenGL backend that asks the window for its drawable size, hands it to the engine's
 * render system, and then uses window events to keep that system's size and full-screen flag
 * current. A backend that cannot be created ends the call before the render system or the
 * listeners are touched. The callbacks capture plain pointers to the window and the render system
 * and do not keep them alive.
 */
#include "platform/render/WindowRenderer.h"

#include <SDL.h>

#include "platform/app/Window.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Engine.h"

namespace gpr {

Status AttachWindowRenderer(Engine& engine, Window& window) {
    Window* w = &window;
    auto backend = GlRenderBackend::Create([w](int& width, int& height) {
        width = w->drawableWidth();
        height = w->drawableHeight();
    });
    if (!backend)
        return Status::Fail(backend.error());
    RenderSystem& rs = engine.GetOrAddSystem<RenderSystem>();
    rs.SetBackend(std::move(backend).value());
    // Sets the starting size by hand, since the listener below reacts just to later changes.
    rs.SetScreenSize(window.drawableWidth(), window.drawableHeight());
    RenderSystem* sys = &rs;
    window.AddEventListener([sys, w](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            sys->SetScreenSize(w->drawableWidth(), w->drawableHeight());
            sys->SetFullScreen(w->fullscreen());
        }
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && e.key.repeat == 0)
            sys->showFrameStats = !sys->showFrameStats;
    });
    // GPU objects must go while their context still exists.
    window.AddCloseListener([sys] { sys->SetBackend(nullptr); });
    return Status::Ok();
}

}  // namespace gpr

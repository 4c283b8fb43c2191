// The browser's application services: the platform's name, opening a URL in a new tab, and
// what the desktop's X11 fixes do here (nothing: the page sizes the canvas).
#include <emscripten.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/app/UrlCheck.h"
#include "platform/app/X11Window.h"

// A new tab without a way back to this page (with noopener the browser gives no handle back,
// so whether a pop-up blocker stopped it cannot be told).
EM_JS(void, gpr_page_open_url, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });

namespace gpr {

std::string Application::platform() {
    return "Web";
}

void Application::SetUrlOpener(std::string) {}

Status Application::OpenURL(std::string_view url) {
    if (Status ok = CheckOpenableUrl(url); !ok)
        return ok;
    std::string u(url);
    gpr_page_open_url(u.c_str());
    return Status::Ok();
}

bool X11WindowSize(SDL_Window*, int&, int&) {
    return false;
}

bool X11HasWindowManager(SDL_Window*) {
    return true;
}

void X11MoveResize(SDL_Window*, int, int, int, int) {}

}  // namespace gpr

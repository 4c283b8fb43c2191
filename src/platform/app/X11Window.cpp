/*
 * Takes the X display and window id out of an SDL window and talks to the X server through them.
 * The public calls share one lookup, which turns away null windows and other video backends before
 * Xlib is used. The display connection stays SDL's; nothing here opens or closes one.
 */
#include "platform/app/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib's macros (None, Status, Bool ...) stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace gpr {

namespace {

struct X11Target {
    Display* display = nullptr;
    ::Window window = 0;
};

bool Find(SDL_Window* w, X11Target& out) {
    if (w == nullptr)
        return false;
    SDL_SysWMinfo info;
    // SDL needs the version filled in before the call, to know the caller's layout of info.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(w, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    out.display = info.info.x11.display;
    out.window = info.info.x11.window;
    return out.display != nullptr && out.window != 0;
}

}  // namespace

bool X11WindowSize(SDL_Window* window, int& width, int& height) {
    X11Target x;
    if (!Find(window, x))
        return false;
    XWindowAttributes a;
    if (XGetWindowAttributes(x.display, x.window, &a) == 0)
        return false;
    width = a.width;
    height = a.height;
    return true;
}

bool X11HasWindowManager(SDL_Window* window) {
    X11Target x;
    if (!Find(window, x))
        return true;
    // An EWMH window manager names its check window on the root window.
    Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", True);
    // With True the lookup never creates the atom, so 0 means no client has named it.
    if (check == 0)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int rc = XGetWindowProperty(x.display, DefaultRootWindow(x.display), check, 0, 1, False,
                                XA_WINDOW, &type, &format, &count, &after, &data);
    // A missing property also returns Success, with type 0, so type and count decide.
    bool found = rc == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree(data);
    return found;
}

void X11MoveResize(SDL_Window* window, int x, int y, int width, int height) {
    X11Target t;
    // Tested before the casts: -1 would become 4294967295, and X rejects a size of 0.
    if (!Find(window, t) || width <= 0 || height <= 0)
        return;
    XMoveResizeWindow(t.display, t.window, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XRaiseWindow(t.display, t.window);
    // Round trip: the new size holds before anyone asks for it.
    XSync(t.display, False);
}

}  // namespace gpr

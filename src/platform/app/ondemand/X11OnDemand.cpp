// The Xlib calls that size a window on an X server without a window manager, opened on first
// use (SDL has opened the display by then).
#include <X11/Xlib.h>

#include "platform/app/ondemand/OnDemandLibrary.h"

namespace {
gpr::OnDemandLibrary& Lib() {
    return gpr::X11Library();
}
}  // namespace

#define GPR_X11(ret, name, params, args, fallback) \
    GPR_ON_DEMAND(Lib, ret, name, params, args, fallback)

GPR_X11(int, XFree, (void* data), (data), 0)
GPR_X11(Status, XGetWindowAttributes, (Display * display, Window w, XWindowAttributes* attributes),
        (display, w, attributes), 0)
GPR_X11(int, XGetWindowProperty,
        (Display * display, Window w, Atom property, long offset, long length, Bool remove,
         Atom type, Atom* actualType, int* actualFormat, unsigned long* items,
         unsigned long* bytesAfter, unsigned char** data),
        (display, w, property, offset, length, remove, type, actualType, actualFormat, items,
         bytesAfter, data),
        BadImplementation)
GPR_X11(Atom, XInternAtom, (Display * display, const char* name, Bool onlyIfExists),
        (display, name, onlyIfExists), None)
GPR_X11(int, XMoveResizeWindow,
        (Display * display, Window w, int x, int y, unsigned int width, unsigned int height),
        (display, w, x, y, width, height), 0)
GPR_X11(int, XRaiseWindow, (Display * display, Window w), (display, w), 0)
GPR_X11(int, XSync, (Display * display, Bool discard), (display, discard), 0)

// What SDL cannot be trusted with on an X server without a window manager: the window's real
// size, and resizing it for fullscreen. Platform-internal; every call is a no-op (returning
// false) when the window is not on X11.
#pragma once

struct SDL_Window;

namespace gpr {

// The window's size as the X server has it, in pixels.
bool X11WindowSize(SDL_Window* window, int& width, int& height);
// True when the window is not on X11 or a window manager runs there (it places and resizes
// windows for fullscreen); false on a bare X server.
bool X11HasWindowManager(SDL_Window* window);
// Moves and resizes the window directly (only meaningful without a window manager).
void X11MoveResize(SDL_Window* window, int x, int y, int width, int height);

}  // namespace gpr

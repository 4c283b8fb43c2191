// Puts a window's OpenGL context behind the engine's render system. Platform-internal: the
// entry point (and tests) call it once the window exists.
#pragma once

#include "platform/base/Result.h"

namespace gpr {

class Engine;
class Window;

// Switches the engine's render system to OpenGL on this window, keeps the screen size in step
// with resizes and fullscreen, and toggles the frame-time overlay on F3. When the window
// closes, the render system falls back to the null backend (the engine must outlive it).
Status AttachWindowRenderer(Engine& engine, Window& window);

}  // namespace gpr

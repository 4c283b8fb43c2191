// Feeds a window's keyboard, mouse, touch and game-controller events into the engine's input
// system.
// Platform-internal: the entry point (and tests) call it once the window exists.
#pragma once

namespace gpr {

class Engine;
class Window;

// From now on, the window's events reach Input (the engine must outlive the window).
void AttachWindowInput(Engine& engine, Window& window);

}  // namespace gpr

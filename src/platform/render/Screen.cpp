#include "platform/render/Screen.h"

#include "platform/render/RenderSystem.h"

namespace gpr {

// The size belongs to the current engine's render system; without an engine (static set-up
// code) the default size is reported.
int Screen::width() {
    return Engine::HasCurrent() ? RenderSystem::Get().screenWidth() : 1280;
}

int Screen::height() {
    return Engine::HasCurrent() ? RenderSystem::Get().screenHeight() : 720;
}

bool Screen::fullScreen() {
    return Engine::HasCurrent() && RenderSystem::Get().fullScreen();
}

void Screen::SetSize(int width, int height) {
    RenderSystem::Get().SetScreenSize(width, height);
}

void Screen::SetFullScreen(bool value) {
    RenderSystem::Get().SetFullScreen(value);
}

}  // namespace gpr

// An engine with a UI system on the built-in font metrics, a screen of a chosen size and a
// canvas at 1280x720 reference resolution.
#pragma once

#include <gtest/gtest.h>

#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

class UiTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    UiTest() {
        engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        canvas = CreateCanvas("Canvas");
    }
    SceneObject& root() { return canvas->sceneObject(); }
    // A widget anchored at one point of its parent.
    UiRect* Widget(const char* name, SceneObject& parent, Vector2 anchor, Vector2 position,
                   Vector2 size) {
        UiRect* rt = CreateUiObject(name, parent);
        rt->Place(anchor, position, size);
        return rt;
    }
    void Frame() { engine.Frame(kFrame); }
    void Send(const UiInputEvent& e) { ui().Submit(e); }
    UiSystem& ui() { return UiSystem::Get(); }

    Engine engine;
    Canvas* canvas = nullptr;
};

}  // namespace gpr

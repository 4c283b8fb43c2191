// What the page can ask the game about its screens: where a widget is, so the page's tests
// touch it with real touch events, as a finger would, and where the truck is and which level
// view shows. Browser build only.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/ScriptDriver.h"
#include "level/LevelViews.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiViewManager.h"
#include "vehicle/CarController.h"

// The active widget of that name on top at its centre, as fractions of the canvas from its
// top left ({"x": 0.5, "y": 0.9}), or null when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gpr_web_widget(const char* name) {
    using namespace gpr;
    static std::string out;
    TouchableWidget w;
    if (name == nullptr || !Engine::HasCurrent() || !FindTouchableWidget(name, w)) {
        out = "null";
        return out.c_str();
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, "{\"x\": %.5f, \"y\": %.5f}",
                  w.centre.x / static_cast<float>(Screen::width()),
                  1.0f - w.centre.y / static_cast<float>(Screen::height()));
    out = buf;
    return out.c_str();
}

// {"truckX": 12.5, "pauseView": false, "endView": false}; truckX is null without a truck.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gpr_web_probe() {
    using namespace gpr;
    static std::string out;
    if (!Engine::HasCurrent()) {
        out = "null";
        return out.c_str();
    }
    std::string truck = "null";
    if (CarController* car = FindObjectOfType<CarController>()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", car->transform().position().x);
        truck = buf;
    }
    const bool paused = UiViewManager::IsViewVisible(kLevelViewCategory, kPauseView);
    const bool ended = UiViewManager::IsViewVisible(kLevelViewCategory, kEndView);
    out = "{\"truckX\": " + truck + ", \"pauseView\": " + (paused ? "true" : "false") +
          ", \"endView\": " + (ended ? "true" : "false") + "}";
    return out.c_str();
}

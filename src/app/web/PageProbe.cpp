// What the page can ask the game about its screens: where a widget is, so the page's tests
// touch it with real touch events, as a finger would; where the truck is, which buttons are
// held and which level view shows; a stored value. Browser build only.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "app/ScriptDriver.h"
#include "level/LevelViews.h"
#include "platform/app/Application.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiViewManager.h"
#include "vehicle/CarController.h"

// The active widget of that name on top at its centre: its centre and size as fractions of
// the canvas, from its top left ({"x": 0.5, "y": 0.9, "width": 0.2, "height": 0.1}), or null
// when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gpr_web_widget(const char* name) {
    using namespace gpr;
    static std::string out;
    TouchableWidget w;
    if (name == nullptr || !Engine::HasCurrent() || !FindTouchableWidget(name, w)) {
        out = "null";
        return out.c_str();
    }
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    char buf[160];
    std::snprintf(buf, sizeof buf, "{\"x\": %.5f, \"y\": %.5f, \"width\": %.5f, \"height\": %.5f}",
                  w.centre.x / sw, 1.0f - w.centre.y / sh, w.size.x / sw, w.size.y / sh);
    out = buf;
    return out.c_str();
}

// {"truckX": 12.5, "held": ["GasButton"], "pauseView": false, "endView": false}; truckX is
// null without a truck; held names the buttons a finger, the mouse or a key holds down.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gpr_web_probe() {
    using namespace gpr;
    static std::string out;
    if (!Engine::HasCurrent()) {
        out = "null";
        return out.c_str();
    }
    std::string truck = "null";
    if (CarController* car = FindSingle<CarController>()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", car->transform().position().x);
        truck = buf;
    }
    std::string held;
    for (Button* b : FindAll<Button>()) {
        if (b->pressed())
            held += (held.empty() ? "" : ", ") + JsonQuote(b->sceneObject().name);
    }
    const bool paused = UiViewManager::IsViewVisible(kLevelViewCategory, kPauseView);
    const bool ended = UiViewManager::IsViewVisible(kLevelViewCategory, kEndView);
    out = "{\"truckX\": " + truck + ", \"held\": [" + held +
          "], \"pauseView\": " + (paused ? "true" : "false") +
          ", \"endView\": " + (ended ? "true" : "false") + "}";
    return out.c_str();
}

// The stored integer under key, or null when the store has no such key.
extern "C" EMSCRIPTEN_KEEPALIVE const char* gpr_web_stored_int(const char* key) {
    using namespace gpr;
    static std::string out;
    out = key != nullptr && Prefs::HasKey(key) ? std::to_string(Prefs::GetInt(key)) : "null";
    return out.c_str();
}

#include "platform/host/web/WebPage.h"

#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

// Implemented by web/page.js.
EM_JS(void, gpr_page_state, (const char* json, double workMs),
      { Module.gprPage.setState(UTF8ToString(json), workMs); });
EM_JS(void, gpr_page_persist, (), { Module.gprPage.persist(); });
EM_JS(void, gpr_page_ended, (int code, const char* error),
      { Module.gprPage.ended(code, UTF8ToString(error)); });

namespace gpr {

void WebPage::FrameDone(long frames, double workSeconds) {
    std::string state = "{\"frame\": " + std::to_string(frames);
    if (Engine::HasCurrent())
        state += ", \"scene\": " + JsonQuote(SceneManager::GetActiveScene().name);
    state += ", \"timeScale\": " + std::to_string(Time::timeScale());
    state += ", \"report\": " + RunReport::ToJson() + "}";
    gpr_page_state(state.c_str(), workSeconds * 1000.0);
    gpr_page_persist();
}

void WebPage::LoopEnded(const HostResult& result) {
    gpr_page_persist();
    gpr_page_ended(result.exitCode, result.error.c_str());
}

}  // namespace gpr

// The page's back gesture, or Esc: when a screen of the game takes Esc (a level's pause, a
// games-service screen) it gets an Esc press and 1 is returned; otherwise 0 and the page lets
// the browser go back.
extern "C" EMSCRIPTEN_KEEPALIVE int gpr_web_back() {
    if (!gpr::Application::escapeClaimed())
        return 0;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_ESCAPE;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        SDL_PushEvent(&e);
    }
    return 1;
}

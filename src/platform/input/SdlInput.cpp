/*
 * Translates a window's SDL events into queued input for the engine. One bridge per attached
 * window receives the events, offers them to the game controllers first, then maps keys, mouse
 * buttons and fingers to the engine's own codes and ids. Positions are converted to drawable
 * pixels with y growing upwards before they are queued. The bridge remembers which fingers are
 * down, and it has to forget them whenever the input system cancels its touches.
 */
#include "platform/input/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/app/Window.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlGamepad.h"

namespace gpr {

namespace {

// The three ranges are mapped by offset, so KeyCode must keep its letters, digits and function
// keys in unbroken ascending runs: SDLK_c is 2 past SDLK_a and becomes A + 2. Unlisted keys give
// None, which InputSystem::SetKey drops.
KeyCode MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        default:
            return KeyCode::None;
    }
}

// Translates SDL events; owns the mapping of SDL's 64-bit finger ids to small ones and the game
// controllers.
class SdlInputBridge {
  public:
    SdlInputBridge(InputSystem& input, Window& window)
        : input_(input), window_(window), gamepads_(input) {}

    void OnEvent(const SDL_Event& e) {
        // Gets the event whatever its type, because a focus loss matters to both: the controllers
        // clear their held keys here and the input system is told further down.
        gamepads_.OnEvent(e);
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is left out because, after a focus loss has released the keys, a
                // repeat from one still held down would count as a new press.
                if (e.key.repeat == 0)
                    input_.QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Touches arrive as finger events; their mouse echoes would count twice.
                if (e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                        : e.button.button == SDL_BUTTON_RIGHT  ? 1
                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                               : -1;
                if (b >= 0) {
                    input_.QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                            WindowToPixels(e.button.x, e.button.y));
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input_.QueueMouseMove(WindowToPixels(e.motion.x, e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                     : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
                int id = FingerId(e.tfinger.fingerId, phase);
                // A move or release without a known press, such as from a finger still on the
                // screen after a focus loss, has no id and is dropped.
                if (id < 0)
                    break;
                // Finger positions are fractions of the window, top-left origin.
                Vector2 p{e.tfinger.x * static_cast<float>(window_.drawableWidth()),
                          (1.0f - e.tfinger.y) * static_cast<float>(window_.drawableHeight())};
                input_.QueueTouch(id, phase, p);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input_.QueueFocusLost();
                    // Goes with the cancel queued above: the old fingers stay unknown until they
                    // press again, and new ones start from id 0.
                    fingers_.clear();
                }
                break;
            default:
                break;
        }
    }

  private:
    // Mouse positions are window units from the top-left; Input wants pixel centres from the
    // bottom-left of the drawable.
    Vector2 WindowToPixels(int x, int y) const {
        // Drawable pixels per window unit, 2 for a 640-unit window with 1280 pixels. The lower
        // limit of 1 avoids dividing by zero when the window has no size.
        float sx = static_cast<float>(window_.drawableWidth()) /
                   static_cast<float>(std::max(1, window_.width()));
        float sy = static_cast<float>(window_.drawableHeight()) /
                   static_cast<float>(std::max(1, window_.height()));
        // The half moves to the middle of a window unit, and y is flipped in window units before
        // scaling. At height 480 and scale 2, y = 0 gives 479.5 * 2 = 959 and y = 479 gives 0.5 *
        // 2 = 1.
        return {(static_cast<float>(x) + 0.5f) * sx,
                (static_cast<float>(window_.height() - y) - 0.5f) * sy};
    }

    int FingerId(SDL_FingerID finger, PointerPhase phase) {
        auto it = fingers_.find(finger);
        if (phase == PointerPhase::Down) {
            if (it != fingers_.end())
                return it->second;
            // The lowest id no finger holds, so ids stay small like a phone's.
            int id = 0;
            // With ids 0 and 2 in use the search stops at 1.
            while (std::any_of(fingers_.begin(), fingers_.end(),
                               [id](const auto& kv) { return kv.second == id; }))
                ++id;
            fingers_[finger] = id;
            return id;
        }
        if (it == fingers_.end())
            return -1;
        // Copied before the erase, which makes the iterator invalid; the release itself still has
        // to be reported under this id.
        int id = it->second;
        if (phase == PointerPhase::Up)
            fingers_.erase(it);
        return id;
    }

    InputSystem& input_;
    Window& window_;
    SdlGamepads gamepads_;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace

void AttachWindowInput(Engine& engine, Window& window) {
    // The bridge cannot be copied, because SdlGamepads is not copyable, so copies of the listener
    // share one through the pointer. It lives as long as a listener holds it, and its end closes
    // the controllers.
    auto bridge = std::make_shared<SdlInputBridge>(engine.GetOrAddSystem<InputSystem>(), window);
    window.AddEventListener([bridge](const SDL_Event& e) { bridge->OnEvent(e); });
}

}  // namespace gpr

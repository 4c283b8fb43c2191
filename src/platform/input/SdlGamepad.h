// SDL game controllers as keys: buttons press their Gamepad* key, triggers and sticks press
// theirs once pushed past half way and release them below a third (so a resting stick does not
// chatter). Controllers are opened as they are plugged in and their keys released when they go.
// Platform-internal: the window's input bridge feeds it; tests feed it SDL events directly.
#pragma once

#include <SDL.h>

#include <array>
#include <map>

#include "platform/input/KeyCode.h"

namespace gpr {

class InputSystem;

class SdlGamepads {
  public:
    // Starts SDL's game-controller subsystem (controllers already plugged in arrive as added
    // events); without it, controller events simply never come.
    explicit SdlGamepads(InputSystem& input);
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Handles controller plug, unplug, button and axis events; ignores every other event.
    void OnEvent(const SDL_Event& e);
    // Controllers with at least one held key or an open handle.
    int controllers() const { return static_cast<int>(pads_.size()); }

    // Fractions of an axis's full travel that press and release its key.
    static constexpr float kPressAt = 0.5f;
    static constexpr float kReleaseBelow = 1.0f / 3.0f;

  private:
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    struct Pad {
        SDL_GameController* handle = nullptr;  // null for one we did not open (tests)
        std::array<bool, kKeys> held{};
    };

    void Set(SDL_JoystickID pad, KeyCode key, bool down);
    void Axis(SDL_JoystickID pad, int axis, float value);
    void Release(SDL_JoystickID pad);

    InputSystem& input_;
    bool subsystem_ = false;
    std::map<SDL_JoystickID, Pad> pads_;
    std::array<int, kKeys> holders_{};  // how many controllers hold each key
};

}  // namespace gpr

/*
 * Turns SDL controller events into key presses and releases queued on the input system. OnEvent
 * picks the path: a button maps straight to a key, an axis is scaled and goes through the press
 * and release thresholds, and both end in Set. Set keeps two records in step, the held flags of
 * each controller and the shared holder counts. holders_[k] must equal the number of controllers
 * whose held[k] is set, so code that changes one must change the other.
 */
#include "platform/input/SdlGamepad.h"

#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"

namespace gpr {

namespace {

KeyCode ButtonKey(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return KeyCode::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return KeyCode::GamepadB;
        case SDL_CONTROLLER_BUTTON_X:
            return KeyCode::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y:
            return KeyCode::GamepadY;
        case SDL_CONTROLLER_BUTTON_BACK:
            return KeyCode::GamepadBack;
        case SDL_CONTROLLER_BUTTON_START:
            return KeyCode::GamepadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return KeyCode::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return KeyCode::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return KeyCode::GamepadDpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return KeyCode::GamepadDpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return KeyCode::GamepadDpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return KeyCode::GamepadDpadRight;
        default:
            // Set drops KeyCode::None, so buttons without a mapping have no effect.
            return KeyCode::None;
    }
}

// An axis's keys for its negative and positive directions (the same key for a trigger, which
// only goes one way). SDL's stick y grows downwards.
struct AxisKeys {
    KeyCode negative = KeyCode::None;
    KeyCode positive = KeyCode::None;
};

AxisKeys KeysOfAxis(int axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return {KeyCode::GamepadLeftStickLeft, KeyCode::GamepadLeftStickRight};
        case SDL_CONTROLLER_AXIS_LEFTY:
            return {KeyCode::GamepadLeftStickUp, KeyCode::GamepadLeftStickDown};
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return {KeyCode::GamepadRightStickLeft, KeyCode::GamepadRightStickRight};
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return {KeyCode::GamepadRightStickUp, KeyCode::GamepadRightStickDown};
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // Triggers have no negative key; Axis skips the KeyCode::None side.
            return {KeyCode::None, KeyCode::GamepadLeftTrigger};
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return {KeyCode::None, KeyCode::GamepadRightTrigger};
        default:
            return {};
    }
}

}  // namespace

SdlGamepads::SdlGamepads(InputSystem& input) : input_(input) {
    // Remembered so that the destructor quits the subsystem only if this start succeeded.
    subsystem_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!subsystem_)
        Log::Warning(std::string("No game controllers: ") + SDL_GetError());
}

SdlGamepads::~SdlGamepads() {
    // Handles are closed while the subsystem is still running, before it is quit below.
    for (auto& [id, pad] : pads_) {
        if (pad.handle != nullptr)
            SDL_GameControllerClose(pad.handle);
    }
    if (subsystem_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Two filters run in turn: the controller's own flag, then the count over all controllers. If pads
// 1 and 2 both press A, the count goes 0, 1, 2 and only the first step queues a press; letting go
// gives 1, then 0, and only the last queues a release.
void SdlGamepads::Set(SDL_JoystickID id, KeyCode key, bool down) {
    if (key == KeyCode::None)
        return;
    auto k = static_cast<size_t>(key);
    bool& held = pads_[id].held[k];
    // A repeated state must not reach the count, or it would drift. Release relies on this too
    // when it lets go of every key, held or not.
    if (held == down)
        return;
    held = down;
    // The key goes down with the first controller holding it and up with the last.
    holders_[k] += down ? 1 : -1;
    if (down && holders_[k] == 1)
        input_.QueueKey(key, true);
    if (!down && holders_[k] == 0)
        input_.QueueKey(key, false);
}

void SdlGamepads::Axis(SDL_JoystickID id, int axis, float value) {
    AxisKeys keys = KeysOfAxis(axis);
    // Between the two thresholds the key keeps its state. A value of 0.6 presses, 0.4 then leaves
    // the key held, and 0.3 releases it.
    auto step = [&](KeyCode key, float along) {
        if (key == KeyCode::None)
            return;
        bool held = pads_[id].held[static_cast<size_t>(key)];
        if (!held && along > kPressAt)
            Set(id, key, true);
        else if (held && along < kReleaseBelow)
            Set(id, key, false);
    };
    step(keys.positive, value);
    // Negated so that one rule serves both directions. A stick that jumps from 0.9 to -0.9 in one
    // event releases the positive key above and presses the negative one here.
    step(keys.negative, -value);
}

void SdlGamepads::Release(SDL_JoystickID id) {
    auto it = pads_.find(id);
    if (it == pads_.end())
        return;
    // Must come before the erase: Set looks the controller up with pads_[id] and would create the
    // entry again. The entry exists during the loop, so nothing is inserted or removed and the
    // iterator stays valid.
    for (int k = 0; k < kKeys; ++k)
        Set(id, static_cast<KeyCode>(k), false);
    if (it->second.handle != nullptr)
        SDL_GameControllerClose(it->second.handle);
    pads_.erase(it);
}

void SdlGamepads::OnEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // which is a device index here; the other events name the instance.
            SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);
            if (gc == nullptr) {
                Log::Warning(std::string("A game controller could not be opened: ") +
                             SDL_GetError());
                break;
            }
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
            // The entry may already exist without a handle, made by an earlier button or axis
            // event; it then keeps its held keys and gains the handle.
            Pad& pad = pads_[id];
            if (pad.handle != nullptr)
                SDL_GameControllerClose(gc);  // already open: SDL counts opens
            else
                pad.handle = gc;
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED:
            Release(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            Set(e.cbutton.which, ButtonKey(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // -32768 .. 32767 on sticks, 0 .. 32767 on triggers.
            float v = std::fmax(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
            Axis(e.caxis.which, e.caxis.axis, v);
            break;
        }
        case SDL_WINDOWEVENT:
            // The input system lets go of every key on a focus loss; what is still held must be
            // pressed again to count, as with the keyboard.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Flags and counts are cleared together, with nothing queued. With the flags alone
                // cleared, the next press would raise a count from 1 to 2 and no key press would
                // be sent.
                for (auto& [id, pad] : pads_)
                    pad.held.fill(false);
                holders_.fill(0);
            }
            break;
        default:
            break;
    }
}

}  // namespace gpr

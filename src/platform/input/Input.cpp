/*
 * Static front for reading input: every call is passed to the one InputSystem instance and nothing
 * is stored here, so the values are whatever that instance holds at the time of the call.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace gpr {

float Input::GetAxis(std::string_view name) {
    return InputSystem::Get().axis(name);
}

float Input::GetAxisRaw(std::string_view name) {
    return InputSystem::Get().axisRaw(name);
}

bool Input::GetKey(KeyCode key) {
    return InputSystem::Get().key(key);
}

bool Input::GetKeyDown(KeyCode key) {
    return InputSystem::Get().keyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    return InputSystem::Get().keyUp(key);
}

bool Input::anyKey() {
    return InputSystem::Get().anyKey();
}

bool Input::GetMouseButton(int button) {
    return InputSystem::Get().mouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    return InputSystem::Get().mouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    return InputSystem::Get().mouseButtonUp(button);
}

Vector2 Input::mousePosition() {
    return InputSystem::Get().mousePosition();
}

int Input::touchCount() {
    return static_cast<int>(InputSystem::Get().touches().size());
}

Touch Input::GetTouch(int index) {
    const auto& t = InputSystem::Get().touches();
    // The valid range is 0 to touchCount() - 1. at() throws std::out_of_range beyond it, and a
    // negative index is caught too, since -1 becomes the largest size_t. The Touch is returned as
    // a copy.
    return t.at(static_cast<size_t>(index));
}

const std::vector<Touch>& Input::touches() {
    return InputSystem::Get().touches();
}

const std::vector<PointerEvent>& Input::pointerEvents() {
    return InputSystem::Get().pointerEvents();
}

}  // namespace gpr

// What the UI reacts to and what it reports: raw input events (pointer, touch, keys), pointer
// event data, the handler interfaces a component implements to receive pointer and drag
// events, and UiEvent, the listener list behind onClick and friends.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector3.h"

namespace gpr {

class SceneObject;

// One input event in screen pixels (origin bottom-left, y up). The mouse is pointer -1,
// touches carry their finger id. The UI reads these from Input each frame; tests and scripts
// may also submit them directly.
struct UiInputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp };
    Type type = Type::PointerMove;
    int pointerId = -1;
    Vector2 position;
    KeyCode key = KeyCode::None;  // key events

    static UiInputEvent Down(int id, Vector2 p) { return {Type::PointerDown, id, p, {}}; }
    static UiInputEvent Move(int id, Vector2 p) { return {Type::PointerMove, id, p, {}}; }
    static UiInputEvent Up(int id, Vector2 p) { return {Type::PointerUp, id, p, {}}; }
    static UiInputEvent KeyDown(KeyCode k) { return {Type::KeyDown, 0, {}, k}; }
    static UiInputEvent KeyUp(KeyCode k) { return {Type::KeyUp, 0, {}, k}; }
};

// Delivered with every pointer and drag event.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;       // pixels
    Vector2 delta;          // pixels moved since the previous event of this pointer
    Vector2 pressPosition;  // where the press began
    bool dragging = false;
    SceneObject* pointerPress = nullptr;  // object that took the press
    SceneObject* pointerDrag = nullptr;   // object that takes the drag
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

// Listeners called in the order they were added.
template <typename... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    void Invoke(Args... args) const {
        // A copy: a listener may add or remove listeners.
        auto copy = listeners_;
        for (auto& l : copy)
            l(args...);
    }

  private:
    std::vector<Listener> listeners_;
};

}  // namespace gpr

// The engine system behind Input: takes events from the window backend (or a test script),
// and turns them into the per-frame state Input reports, at the engine's input step.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace gpr {

// A keyboard axis: its keys and how it ramps.
struct AxisSettings {
    std::string name;
    std::vector<KeyCode> negative;
    std::vector<KeyCode> positive;
    float sensitivity = 3.0f;  // units per second towards a pressed direction
    float gravity = 3.0f;      // units per second back to 0 when released
    bool snap = true;          // jump to 0 before reversing
};

class InputSystem : public EngineSystem {
  public:
    // Starts with the "Horizontal" and "Vertical" axes.
    InputSystem();
    // The current engine's input system (created when missing).
    static InputSystem& Get();

    // Adds or replaces an axis.
    void DefineAxis(AxisSettings axis);

    // Event feed. Events wait in a queue and take effect at the next input step, in order.
    void QueueKey(KeyCode key, bool down);
    void QueueMouseButton(int button, bool down, const Vector2& position);
    void QueueMouseMove(const Vector2& position);
    void QueueTouch(int fingerId, PointerPhase phase, const Vector2& position);
    // The window lost focus: every key, button and finger is released (so none sticks).
    void QueueFocusLost();

    void PollInput() override;

    // State for Input (see there).
    float axis(std::string_view name) const;
    float axisRaw(std::string_view name) const;
    bool key(KeyCode k) const { return held_[Index(k)]; }
    bool keyDown(KeyCode k) const { return down_[Index(k)]; }
    bool keyUp(KeyCode k) const { return up_[Index(k)]; }
    // Some key went down or up this frame.
    bool anyKeyEdge() const { return keyEdges_; }
    bool anyKey() const;
    bool mouseButton(int b) const;
    bool mouseButtonDown(int b) const;
    bool mouseButtonUp(int b) const;
    const Vector2& mousePosition() const { return mouse_; }
    const std::vector<Touch>& touches() const { return touches_; }
    // How many times the window lost focus (every key, button and finger was let go then).
    int focusLosses() const { return focusLosses_; }
    const std::vector<PointerEvent>& pointerEvents() const { return events_; }

  private:
    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    static constexpr int kButtons = 3;
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }

    struct Queued {
        enum Kind { Key, MouseButton, MouseMove, Touch, FocusLost } kind = Key;
        KeyCode key = KeyCode::None;
        bool down = false;
        int id = 0;  // mouse button or finger
        PointerPhase phase = PointerPhase::Down;
        Vector2 position;
    };
    struct AxisState {
        AxisSettings settings;
        float value = 0.0f;
        float raw = 0.0f;
    };

    void Apply(const Queued& q);
    void SetKey(KeyCode k, bool down);
    void TouchEvent(int fingerId, PointerPhase phase, const Vector2& position);
    const AxisState* FindAxis(std::string_view name) const;

    std::vector<Queued> queue_;
    std::vector<AxisState> axes_;
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> up_{};
    bool keyEdges_ = false;  // some down_ or up_ is set
    std::array<bool, kButtons> buttons_{};
    std::array<bool, kButtons> buttonsDown_{};
    std::array<bool, kButtons> buttonsUp_{};
    Vector2 mouse_;
    Vector2 lastMouseEvent_;
    std::vector<Touch> touches_;
    int focusLosses_ = 0;
    std::vector<PointerEvent> events_;
    mutable std::set<std::string, std::less<>> unknownAxes_;
};

}  // namespace gpr

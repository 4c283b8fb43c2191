// What the player does with keys, mouse and touch, as the game reads it. Values change only at
// the start of a frame (the engine's input step), so every component sees the same state
// during a frame.
#pragma once

#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector3.h"

namespace gpr {

// The mouse as a pointer; touches use their finger id (0, 1, ...).
inline constexpr int kMousePointerId = -1;

enum class PointerPhase { Down, Move, Up, Cancel };

// One press, drag step or release of the mouse or of a finger, in arrival order. Positions are
// pixels of the drawable area, origin bottom-left, y up. Mouse moves are reported while a
// button is held (drags); Cancel means the pointer was lost (window focus, system gesture).
struct PointerEvent {
    int pointerId = kMousePointerId;
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
    Vector2 delta;   // since this pointer's previous event
    int button = 0;  // mouse button (0 left, 1 right, 2 middle); 0 for touches
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// A finger on the screen during this frame (ended ones are listed for the frame they ended).
struct Touch {
    int fingerId = 0;
    Vector2 position;       // pixels, bottom-left origin
    Vector2 deltaPosition;  // moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // A virtual axis in -1..1. "Horizontal": left arrow / A negative, right arrow / D
    // positive; "Vertical": down / S, up / W. The value moves towards the keys' direction at
    // 3 units per second, falls back to 0 at 3 units per second when released, and snaps to 0
    // first when the opposite direction is pressed. Unknown names read 0 (logged once).
    static float GetAxis(std::string_view name);
    // The axis without smoothing: -1, 0 or 1.
    static float GetAxisRaw(std::string_view name);

    // Held now; went down this frame; went up this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();

    // Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels, bottom-left origin.
    static Vector2 mousePosition();

    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // This frame's pointer events (mouse and touch), in order: what on-screen controls read.
    static const std::vector<PointerEvent>& pointerEvents();
};

}  // namespace gpr

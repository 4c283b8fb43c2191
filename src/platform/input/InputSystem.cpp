/*
 * Input arrives through the Queue functions, which only append to queue_, and takes effect when
 * PollInput replays the queue in arrival order at the start of a frame. Held keys, buttons and
 * fingers carry over from frame to frame, while edges and pointer events last for one. The axes
 * are worked out last, from the keys held once the whole queue has been applied.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/math/Math.h"
#include "platform/time/Time.h"

namespace gpr {

InputSystem::InputSystem() {
    DefineAxis({"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}});
    DefineAxis({"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}});
}

InputSystem& InputSystem::Get() {
    return Engine::Current().GetOrAddSystem<InputSystem>();
}

void InputSystem::DefineAxis(AxisSettings axis) {
    for (auto& a : axes_) {
        if (a.settings.name == axis.name) {
            // Redefining a known name swaps only its settings; the axis keeps its current value,
            // so it does not jump.
            a.settings = std::move(axis);
            return;
        }
    }
    axes_.push_back({std::move(axis), 0.0f, 0.0f});
}

void InputSystem::QueueKey(KeyCode key, bool down) {
    Queued q;
    q.kind = Queued::Key;
    q.key = key;
    q.down = down;
    queue_.push_back(q);
}

void InputSystem::QueueMouseButton(int button, bool down, const Vector2& position) {
    Queued q;
    q.kind = Queued::MouseButton;
    q.id = button;
    q.down = down;
    q.position = position;
    queue_.push_back(q);
}

void InputSystem::QueueMouseMove(const Vector2& position) {
    Queued q;
    q.kind = Queued::MouseMove;
    q.position = position;
    queue_.push_back(q);
}

void InputSystem::QueueTouch(int fingerId, PointerPhase phase, const Vector2& position) {
    Queued q;
    q.kind = Queued::Touch;
    q.id = fingerId;
    q.phase = phase;
    q.position = position;
    queue_.push_back(q);
}

void InputSystem::QueueFocusLost() {
    Queued q;
    q.kind = Queued::FocusLost;
    queue_.push_back(q);
}

// Only a change of the held state makes an edge, so repeated downs of a held key count once. A
// press and release within one frame set both down_ and up_ and leave held_ false, which keeps a
// quick tap visible.
void InputSystem::SetKey(KeyCode k, bool down) {
    if (k == KeyCode::None || k == KeyCode::Count)
        return;
    size_t i = Index(k);
    if (down && !held_[i]) {
        down_[i] = true;
        keyEdges_ = true;
    }
    if (!down && held_[i]) {
        up_[i] = true;
        keyEdges_ = true;
    }
    held_[i] = down;
}

void InputSystem::TouchEvent(int fingerId, PointerPhase phase, const Vector2& position) {
    // Ended and cancelled touches stay listed until the next poll. Skipping them lets the same
    // finger id lift and go down again within one frame, as a second entry.
    auto it = std::find_if(touches_.begin(), touches_.end(), [fingerId](const Touch& t) {
        return t.fingerId == fingerId && t.phase != TouchPhase::Ended &&
               t.phase != TouchPhase::Canceled;
    });
    PointerEvent e;
    e.pointerId = fingerId;
    e.phase = phase;
    e.position = position;
    if (phase == PointerPhase::Down) {
        if (it != touches_.end())
            return;  // a finger already down cannot go down again
        touches_.push_back({fingerId, position, Vector2::zero(), TouchPhase::Began});
        events_.push_back(e);
        return;
    }
    if (it == touches_.end())
        return;  // moves and releases of unknown fingers carry no meaning
    e.delta = position - it->position;
    // Adds up over the frame while each event carries its own step: a finger going from x 10 to 14
    // to 19 gives events of 4 and 5 and a deltaPosition of 9.
    it->deltaPosition += e.delta;
    it->position = position;
    if (phase == PointerPhase::Move) {
        // A finger that went down this frame stays Began even if it also moved, so code looking
        // for new touches does not miss it.
        if (it->phase != TouchPhase::Began)
            it->phase = TouchPhase::Moved;
    } else {
        it->phase = phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
    }
    events_.push_back(e);
}

void InputSystem::Apply(const Queued& q) {
    switch (q.kind) {
        case Queued::Key:
            SetKey(q.key, q.down);
            break;
        case Queued::MouseButton: {
            if (q.id < 0 || q.id >= kButtons)
                break;
            auto b = static_cast<size_t>(q.id);
            // A repeated state gives neither an edge nor a pointer event.
            if (buttons_[b] == q.down)
                break;
            buttons_[b] = q.down;
            (q.down ? buttonsDown_ : buttonsUp_)[b] = true;
            PointerEvent e{kMousePointerId, q.down ? PointerPhase::Down : PointerPhase::Up,
                           q.position, q.position - lastMouseEvent_, q.id};
            // Moves without a button held are not reported, so the distance from lastMouseEvent_
            // would include that hovering; a press starts its drag from zero.
            if (q.down)
                e.delta = Vector2::zero();
            mouse_ = lastMouseEvent_ = q.position;
            events_.push_back(e);
            break;
        }
        case Queued::MouseMove: {
            bool dragging = std::any_of(buttons_.begin(), buttons_.end(), [](bool b) { return b; });
            if (dragging && q.position != lastMouseEvent_) {
                // A drag is reported under the lowest held button: with left and right both down
                // it is 0. The search ends in range because dragging means at least one is held.
                int button = 0;
                while (button < kButtons && !buttons_[static_cast<size_t>(button)])
                    ++button;
                events_.push_back({kMousePointerId, PointerPhase::Move, q.position,
                                   q.position - lastMouseEvent_, button});
                lastMouseEvent_ = q.position;
            }
            // Hovering updates mouse_ alone; lastMouseEvent_ stays at the last reported event,
            // from which the next drag step is measured.
            mouse_ = q.position;
            break;
        }
        case Queued::Touch:
            TouchEvent(q.id, q.phase, q.position);
            break;
        case Queued::FocusLost:
            ++focusLosses_;
            // Releases made while another window has the focus may not arrive here, so whatever is
            // held is let go now. Going through SetKey gives each held key its up edge.
            for (int k = 0; k < kKeys; ++k)
                SetKey(static_cast<KeyCode>(k), false);
            for (int b = 0; b < kButtons; ++b) {
                if (buttons_[static_cast<size_t>(b)]) {
                    buttons_[static_cast<size_t>(b)] = false;
                    buttonsUp_[static_cast<size_t>(b)] = true;
                    // Buttons get an up edge for polling code, but the pointer event says Cancel,
                    // so an on-screen control can tell a lost press from a completed click.
                    events_.push_back(
                        {kMousePointerId, PointerPhase::Cancel, mouse_, Vector2::zero(), b});
                }
            }
            // Walks a copy, because TouchEvent writes to touches_ while it cancels each finger.
            for (const Touch& t : std::vector<Touch>(touches_)) {
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                    TouchEvent(t.fingerId, PointerPhase::Cancel, t.position);
            }
            break;
    }
}

void InputSystem::PollInput() {
    // Last frame's edges and finished touches go; held fingers start the frame stationary.
    down_.fill(false);
    up_.fill(false);
    keyEdges_ = false;
    buttonsDown_.fill(false);
    buttonsUp_.fill(false);
    events_.clear();
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero();
    }
    std::vector<Queued> queue;
    // The queue is emptied before it is applied, so each entry is used once.
    queue.swap(queue_);
    for (const Queued& q : queue)
        Apply(q);

    // Axes follow real time, so menus keep working while the game is paused.
    const float dt = Time::unscaledDeltaTime();
    for (AxisState& a : axes_) {
        float raw = 0.0f;
        for (KeyCode k : a.settings.positive)
            raw += held_[Index(k)] ? 1.0f : 0.0f;
        for (KeyCode k : a.settings.negative)
            raw -= held_[Index(k)] ? 1.0f : 0.0f;
        // Two keys for the same direction add up to 2 and are cut to 1, while opposite keys cancel
        // to 0 and let the axis fall back under gravity.
        raw = Math::Clamp(raw, -1.0f, 1.0f);
        a.raw = raw;
        if (raw != 0.0f) {
            // The product is negative only when value and keys point opposite ways: 0.6 with raw
            // -1 gives -0.6, so a snapping axis restarts from 0. Without snap it has to travel
            // back through 0.6 first.
            if (a.settings.snap && a.value * raw < 0.0f)
                a.value = 0.0f;
            // MoveTowards stops at its target: with a sensitivity of 3 and a 0.1 s frame, 0 goes
            // to 0.3, and 0.9 goes to 1 rather than 1.2.
            a.value = Math::MoveTowards(a.value, raw, a.settings.sensitivity * dt);
        } else {
            a.value = Math::MoveTowards(a.value, 0.0f, a.settings.gravity * dt);
        }
    }
}

const InputSystem::AxisState* InputSystem::FindAxis(std::string_view name) const {
    for (const auto& a : axes_) {
        if (a.settings.name == name)
            return &a;
    }
    // The insert succeeds only for a name not seen before, so an axis read every frame logs its
    // error once.
    if (unknownAxes_.insert(std::string(name)).second)
        Log::Error("Input axis '" + std::string(name) + "' is not set up; it reads 0.");
    return nullptr;
}

float InputSystem::axis(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    return a != nullptr ? a->value : 0.0f;
}

float InputSystem::axisRaw(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    return a != nullptr ? a->raw : 0.0f;
}

// Looks at what is held, not at this frame's edges, and counts mouse buttons as keys; a tap
// pressed and released within one frame does not show here.
bool InputSystem::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) ||
           std::any_of(buttons_.begin(), buttons_.end(), [](bool b) { return b; });
}

bool InputSystem::mouseButton(int b) const {
    // The range is checked before the index is used, so an unknown button number reads as not
    // held.
    return b >= 0 && b < kButtons && buttons_[static_cast<size_t>(b)];
}

bool InputSystem::mouseButtonDown(int b) const {
    return b >= 0 && b < kButtons && buttonsDown_[static_cast<size_t>(b)];
}

bool InputSystem::mouseButtonUp(int b) const {
    return b >= 0 && b < kButtons && buttonsUp_[static_cast<size_t>(b)];
}

}  // namespace gpr

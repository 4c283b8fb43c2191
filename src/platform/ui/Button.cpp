/*
 * Decides when buttons and sliders react, which tint they show, and what pointers and keys do to
 * them. A button collects the pointers and keys that hold it, so onPress and onRelease mark the
 * start and end of the whole hold, not of each finger. Every slider setter ends in Set, which
 * limits the value, moves the fill and handle, and then notifies.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace gpr {

// ---- Selectable ------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    if (!interactable)
        return false;
    // The walk starts at this object and ends at the root. One group with interactable off is
    // enough; a group nearer the object cannot switch it back on.
    for (Transform* t = &sceneObject().transform(); t != nullptr; t = t->parent()) {
        if (auto* g = t->sceneObject().GetComponent<CanvasGroup>();
            g != nullptr && !g->interactable)
            return false;
    }
    return true;
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get())
        return g;
    return sceneObject().GetComponent<Graphic>();
}

Image* Selectable::image() const {
    if (auto* img = dynamic_cast<Image*>(targetGraphic.get()))
        return img;
    return sceneObject().GetComponent<Image>();
}

void Selectable::AfterUpdate() {
    if (Graphic* g = graphic())
        g->stateTint =
            !IsInteractable() ? disabledColor : (showsPressed() ? pressedColor : normalColor);
}

// ---- Button ----------------------------------------------------------------------------

void Button::Pressed() {
    // Runs after the new pointer or key is stored, so 1 means the hold has just begun; a second
    // finger makes it 2.
    if (pressCount() == 1)
        onPress.Invoke();
}

void Button::Released() {
    if (!pressed())
        onRelease.Invoke();
}

void Button::OnPointerDown(PointerEventData& e) {
    // A held pointer is not stored twice: ReleasePointer erases a single entry, so the button
    // would stay pressed.
    if (!IsInteractable() || std::count(pointers_.begin(), pointers_.end(), e.pointerId) != 0)
        return;
    pointers_.push_back(e.pointerId);
    Pressed();
}

void Button::ReleasePointer(int pointerId) {
    // Up and exit both end here, so an up after an exit finds no entry and fires nothing. A button
    // disabled during a hold can still be let go.
    auto it = std::find(pointers_.begin(), pointers_.end(), pointerId);
    if (it == pointers_.end())
        return;
    pointers_.erase(it);
    Released();
}

void Button::OnPointerUp(PointerEventData& e) {
    ReleasePointer(e.pointerId);
}

void Button::OnPointerClick(PointerEventData& /*e*/) {
    if (IsInteractable())
        onClick.Invoke();
}

// Moving off the button lets go of it, as lifting the finger would (but without a click).
void Button::OnPointerExit(PointerEventData& e) {
    ReleasePointer(e.pointerId);
}

void Button::KeyDown(KeyCode key) {
    if (!IsInteractable() || std::count(keys.begin(), keys.end(), key) == 0 ||
        std::count(keysHeld_.begin(), keysHeld_.end(), key) != 0)
        return;
    keysHeld_.push_back(key);
    Pressed();
}

void Button::KeyUp(KeyCode key) {
    auto it = std::find(keysHeld_.begin(), keysHeld_.end(), key);
    if (it == keysHeld_.end())
        return;
    keysHeld_.erase(it);
    // onRelease comes before onClick, and waits for the last holder; the click does not.
    Released();
    if (IsInteractable())
        onClick.Invoke();
}

void Button::OnDisable() {
    // Read before the lists are cleared; the event fires afterwards, so listeners already see the
    // button as not pressed.
    bool was = pressed();
    pointers_.clear();
    keysHeld_.clear();
    if (was)
        onRelease.Invoke();
}

// ---- Slider ----------------------------------------------------------------------------

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::Set(float v, bool notify) {
    // The bounds are set one at a time and may cross, while std::clamp needs lo <= hi.
    float lo = std::min(min_, max_);
    float hi = std::max(min_, max_);
    // NaN would pass through the clamp and count as a change on every call.
    if (std::isnan(v))
        v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify)
        onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
    // Setting the old value again pulls it into the new range: value 2 with a new minimum of 5
    // becomes 5 and notifies.
    min_ = v;
    Set(value_, true);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetNormalizedValue(float t) {
    Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::OnEnable() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (UiRect* fill = fillRect.get()) {
        Vector2 lo(0, 0);
        Vector2 hi(1, 1);
        // Picks the one edge that moves. At n = 0.25 the fill spans 0 to 0.25 left to right, but
        // 0.75 to 1 right to left.
        float& a = horizontal ? (reversed ? lo.x : hi.x) : (reversed ? lo.y : hi.y);
        a = reversed ? 1.0f - n : n;
        fill->SetAnchors(lo, hi);
    }
    if (UiRect* handle = handleRect.get()) {
        float at = reversed ? 1.0f - n : n;
        handle->SetAnchors(horizontal ? Vector2(at, 0) : Vector2(0, at),
                           horizontal ? Vector2(at, 1) : Vector2(1, at));
    }
}

void Slider::SetFromPointer(const Vector2& px) {
    auto* rt = sceneObject().GetComponent<UiRect>();
    if (rt == nullptr)
        return;
    Rect r = rt->screenRect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // With x 100 and width 200, a pointer at 150 gives 0.25, or 0.75 right to left. An empty
    // rectangle gives 0 before the flip.
    float t = horizontal ? (r.width > 0 ? (px.x - r.x) / r.width : 0)
                         : (r.height > 0 ? (px.y - r.y) / r.height : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom)
        t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (IsInteractable())
        SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable())
        SetFromPointer(e.position);
}

}  // namespace gpr

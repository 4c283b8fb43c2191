// Controls: Selectable (interactable state and the colour tint of its graphic), Button (click,
// and press/release for held controls, by any number of pointers and keys at once) and Slider
// (a value held within a minimum and a maximum).
#pragma once

#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvents.h"

namespace gpr {

class Image;
class RectTransform;

class Selectable : public Component {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by state; the object's own graphic when unset
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Own flag and every enclosing canvas group's.
    bool IsInteractable() const;
    // The image the button shows (the target graphic, else the object's own image).
    Image* image() const;

    void LateUpdate() override;

  protected:
    virtual bool showsPressed() const { return false; }
    Graphic* graphic() const;
};

class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerExitHandler {
  public:
    UiEvent<> onClick;          // pressed and released on the button
    UiEvent<> onPress;          // the first press begins
    UiEvent<> onRelease;        // the last press ends (released, moved off, disabled)
    std::vector<KeyCode> keys;  // keys that hold it like a finger

    bool pressed() const { return !pointers_.empty() || !keysHeld_.empty(); }
    int pressCount() const { return static_cast<int>(pointers_.size() + keysHeld_.size()); }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnDisable() override;
    // Key events, from the UI system: a bound key presses; its release also clicks.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // The pointer left the press without a release (moved off, cancelled).
    void ReleasePointer(int pointerId);

  protected:
    bool showsPressed() const override { return pressed(); }

  private:
    void Pressed();
    void Released();
    std::vector<int> pointers_;
    std::vector<KeyCode> keysHeld_;
};

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    // 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    // Each keeps the value within [min, max] (a new bound moves the value with it).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    void SetNormalizedValue(float t);
    void SetValueWithoutNotify(float v);

    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

  private:
    void Set(float v, bool notify);
    void SetFromPointer(const Vector2& px);
    void UpdateVisuals();
    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace gpr

// A button: click, and press/release for held controls, by any number of pointers and keys at
// once.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvents.h"

namespace gpr {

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

}  // namespace gpr

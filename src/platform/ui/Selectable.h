// The base of the controls: interactable state and the colour tint of its graphic.
#pragma once

#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvents.h"

namespace gpr {

class Image;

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

    void AfterUpdate() override;

  protected:
    virtual bool showsPressed() const { return false; }
    Graphic* graphic() const;
};

}  // namespace gpr

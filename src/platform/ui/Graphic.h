// Base of everything the UI draws: a colour with alpha and whether it takes pointer hits.
// Drawing and hit-testing use the rectangle of the UiRect on the same object.
#pragma once

#include "platform/render/Color.h"
#include "platform/render/Overlay.h"
#include "platform/scene/Component.h"

namespace gpr {

class UiRect;

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;  // takes pointer hits (also when fully transparent)
    // Multiplied into the colour when drawing: a button's normal/pressed/disabled tint.
    Color stateTint = Color::white();

    UiRect* uiRect() const;

    // Draws into the overlay: rect is the object's rectangle in canvas units, alpha the
    // product of the enclosing groups' alphas, pixelsPerUnit the canvas scale.
    virtual void Draw(OverlayBatch& batch, const Rect& rect, float alpha, float pixelsPerUnit) = 0;
};

// Multiplies the alpha of everything below it; can make a subtree ignore input.
class CanvasGroup final : public Component {
  public:
    float alpha = 1.0f;
    bool interactable = true;    // buttons and sliders below react
    bool blocksRaycasts = true;  // graphics below take hits
};

// Cuts drawing and hits of everything below it to its own rectangle.
class RectMask2D final : public Component {};

}  // namespace gpr

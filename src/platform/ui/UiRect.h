// Rectangle layout of a UI object: anchors in the parent's rectangle, a pivot, a position of
// the pivot relative to the anchors and a size delta. The object's Transform follows: its local
// position is the pivot's place in the parent (canvas units), so Transform positions of UI
// objects are screen pixels. Moving the Transform directly moves the rectangle too.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

namespace gpr {

class Canvas;

class UiRect : public Component {
  public:
    enum class Axis { Horizontal, Vertical };

    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    // Pivot relative to the anchor reference point, in the parent's units.
    const Vector2& anchoredPosition() const;
    // Size minus the size the anchors span.
    const Vector2& sizeDelta() const { return sizeDelta_; }

    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    // Both anchors at one point (the usual fixed-size widget).
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& v);
    void SetAnchoredPosition(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors and pivot at one point, with a size and position: the common fixed widget.
    void Place(const Vector2& anchor, const Vector2& position, const Vector2& size,
               const Vector2& pivotAt = {0.5f, 0.5f});
    // Anchors spanning the parent, inset by the given margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // Local rectangle relative to the pivot, in own units (before scale).
    Rect rect() const;
    Vector2 size() const;
    // Rectangle on the screen in pixels, from the last layout pass or the current fields.
    Rect screenRect() const;
    // The canvas this rectangle is laid out in (nearest on the way up), or null.
    Canvas* canvas() const;
    // Parent's rectangle transform, or null at the top.
    UiRect* parentRect() const;

    // Layout internals, used by the UI system's pass.
    struct Placement {
        Vector2 pivotPx;  // pivot on the screen, pixels
        Vector2 scale;    // pixels per own unit
        Rect screen;      // own rectangle on the screen, pixels
        Vector2 size;     // own size, own units
        Vector2 pivot{0.5f, 0.5f};
    };
    // Computes the placement from the parent's and writes the Transform's local position.
    Placement Layout(const Placement& parent, const Vector2& parentSize);
    // The placement of this frame's layout (laid out now if still pending).
    const Placement& lastPlacement() const;
    // Re-applies this rectangle and its children at once after a field change.
    void Refresh();

  private:
    // Folds a Transform moved by other code into the anchored position.
    void AdoptTransformEdit() const;
    void ApplySubtree();
    friend class UiSystem;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_;
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector3 written_;  // what layout last wrote to the local position
    mutable bool synced_ = false;
    Placement placement_;
};

}  // namespace gpr

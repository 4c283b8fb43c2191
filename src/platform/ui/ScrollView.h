// A scroll view: drags move its content inside its viewport, along either or both axes; on
// release the content glides on (inertia) and springs back inside the viewport (elastic) or
// is held inside it (clamped). Drag events also reach the other components on its object.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiEvents.h"

namespace gpr {

class UiRect;

class ScrollView : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<UiRect> content;   // moved by drags
    Ref<UiRect> viewport;  // the visible window; the object's own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the spring takes back inside
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    UiEvent<Vector2> onValueChanged;  // the content's anchored position after a move

    // Content units per second, unscaled time.
    const Vector2& velocity() const { return velocity_; }
    void SetVelocity(const Vector2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vector2::zero(); }
    bool dragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void AfterUpdate() override;

  private:
    // How far the content must move (pixels) to sit inside the viewport after moving by delta.
    Vector2 BoundsOffset(const Vector2& deltaPx) const;
    // Pixels per content unit.
    Vector2 ContentScale() const;
    void MoveContent(Vector2 position);

    Vector2 velocity_;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
    bool dragging_ = false;
    bool havePrevious_ = false;
};

}  // namespace gpr

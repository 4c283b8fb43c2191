/*
 * Turns pointer drags into moves of the content's anchored position and, after release, keeps
 * moving it by velocity or spring. OnBeginDrag records the starting points, OnDrag places the
 * content from them, and AfterUpdate measures velocity while dragging_ is set and spends it
 * afterwards. Bounds are checked in screen pixels while positions and velocity are in content
 * units, so ContentScale converts between the two. Both paths end in MoveContent, which honours
 * the axis switches and notifies listeners.
 */
#include "platform/ui/ScrollView.h"

#include <cmath>

#include "platform/math/Math.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Time.h"
#include "platform/ui/UiRect.h"

namespace gpr {

namespace {

// Spring resistance for dragging past the edge (offset and view size in pixels).
float RubberDelta(float overStretching, float viewSize) {
    // The result grows with the pull but stays below viewSize: a pull of 100 in a view of 100
    // gives (1 - 1 / 1.55) * 100, about 35.5.
    if (viewSize <= 0)
        return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           Math::Sign(overStretching);
}

}  // namespace

// Anchored positions are in the parent's units, so the parent's scale applies. A zero axis becomes
// 1 because callers divide by the result.
Vector2 ScrollView::ContentScale() const {
    UiRect* c = content.get();
    UiRect* parent = c != nullptr ? c->parentRect() : nullptr;
    Vector2 s = parent != nullptr ? parent->lastPlacement().scale : Vector2::one();
    return {s.x != 0 ? s.x : 1.0f, s.y != 0 ? s.y : 1.0f};
}

Vector2 ScrollView::BoundsOffset(const Vector2& deltaPx) const {
    Vector2 offset;
    UiRect* c = content.get();
    if (c == nullptr || movementType == MovementType::Unrestricted)
        return offset;
    UiRect* view = viewport.get();
    if (view == nullptr)
        view = sceneObject().GetComponent<UiRect>();
    if (view == nullptr)
        return offset;
    Rect v = view->screenRect();
    Rect r = c->screenRect();
    // Content smaller than the view counts as view-sized around its pivot.
    auto axis = [&](float vMin, float vSize, float cMin, float cSize, float pivot, float d) {
        // View 0 to 100, content 30 to 70, pivot 0.5: cMin becomes 30 - 60 * 0.5 = 0, so the
        // content rests where it is.
        if (cSize < vSize) {
            cMin -= (vSize - cSize) * pivot;
            cSize = vSize;
        }
        cMin += d;
        // Content now spans at least the view, so only one edge can show a gap. With the view at 0
        // to 100 and content at 10 to 210, minOffset is -10: move back by 10.
        float minOffset = vMin - cMin;
        float maxOffset = (vMin + vSize) - (cMin + cSize);
        if (minOffset < -0.001f)
            return minOffset;
        if (maxOffset > 0.001f)
            return maxOffset;
        return 0.0f;
    };
    if (horizontal)
        offset.x = axis(v.x, v.width, r.x, r.width, c->pivot().x, deltaPx.x);
    if (vertical)
        offset.y = axis(v.y, v.height, r.y, r.height, c->pivot().y, deltaPx.y);
    return offset;
}

void ScrollView::MoveContent(Vector2 position) {
    UiRect* c = content.get();
    if (c == nullptr)
        return;
    Vector2 old = c->anchoredPosition();
    if (!horizontal)
        position.x = old.x;
    if (!vertical)
        position.y = old.y;
    // Listeners run after the position is set, and only when it really changed.
    if (position.x != old.x || position.y != old.y) {
        c->SetAnchoredPosition(position);
        onValueChanged.Invoke(position);
    }
}

void ScrollView::OnBeginDrag(PointerEventData& e) {
    if (content.get() == nullptr)
        return;
    dragging_ = true;
    contentStart_ = content->anchoredPosition();
    // Measured from the press, so the content follows the finger from where it went down.
    pointerStart_ = e.pressPosition;
}

void ScrollView::OnDrag(PointerEventData& e) {
    UiRect* c = content.get();
    if (!dragging_ || c == nullptr)
        return;
    Vector2 scale = ContentScale();
    Vector2 movedPx = e.position - pointerStart_;
    // Rebuilt from the start of the drag on each event, so the resistance below does not compound.
    Vector2 target = contentStart_ + Vector2(movedPx.x / scale.x, movedPx.y / scale.y);
    Vector2 current = c->anchoredPosition();
    Vector2 deltaPx((target.x - current.x) * scale.x, (target.y - current.y) * scale.y);
    Vector2 offset = BoundsOffset(deltaPx);
    if (movementType == MovementType::Clamped) {
        target += Vector2(offset.x / scale.x, offset.y / scale.y);
    } else if (movementType == MovementType::Elastic) {
        UiRect* view =
            viewport.get() != nullptr ? viewport.get() : sceneObject().GetComponent<UiRect>();
        Rect v = view != nullptr ? view->screenRect() : Rect();
        // Leaves only the damped distance past the edge: pulled 100 pixels out of a 100 pixel
        // view, the content is moved back 64.5 and sits 35.5 out.
        if (offset.x != 0)
            target.x += (offset.x - RubberDelta(offset.x, v.width)) / scale.x;
        if (offset.y != 0)
            target.y += (offset.y - RubberDelta(offset.y, v.height)) / scale.y;
    }
    MoveContent(target);
}

void ScrollView::OnEndDrag(PointerEventData& /*e*/) {
    dragging_ = false;
}

void ScrollView::AfterUpdate() {
    UiRect* c = content.get();
    if (c == nullptr)
        return;
    float dt = Time::unscaledDeltaTime();
    // The velocity measurement below divides by dt.
    if (dt <= 0)
        return;
    Vector2 scale = ContentScale();
    Vector2 pos = c->anchoredPosition();
    Vector2 offset = BoundsOffset(Vector2::zero());
    if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero())) {
        float* p[2] = {&pos.x, &pos.y};
        float* v[2] = {&velocity_.x, &velocity_.y};
        float off[2] = {offset.x / scale.x, offset.y / scale.y};
        for (int axis = 0; axis < 2; ++axis) {
            if (movementType == MovementType::Elastic && off[axis] != 0) {
                float speed = *v[axis];
                *p[axis] = Math::SmoothTowards(*p[axis], *p[axis] + off[axis], speed, elasticity,
                                               dt, Math::Infinity);
                *v[axis] = std::fabs(speed) < 1 ? 0 : speed;
            } else if (inertia) {
                *v[axis] *= std::pow(decelerationRate, dt);
                // The decay depends on elapsed time, not on frame count: at a rate of 0.135, a
                // speed of 1000 falls to 135 after one second. Decay alone would not reach zero,
                // hence the cut-off.
                if (std::fabs(*v[axis]) < 1)
                    *v[axis] = 0;
                *p[axis] += *v[axis] * dt;
            } else {
                *v[axis] = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // The glide may have crossed an edge, so pos is corrected before it is applied and
            // reported.
            Vector2 deltaPx((pos.x - c->anchoredPosition().x) * scale.x,
                            (pos.y - c->anchoredPosition().y) * scale.y);
            Vector2 o = BoundsOffset(deltaPx);
            pos += Vector2(o.x / scale.x, o.y / scale.y);
        }
        MoveContent(pos);
    }
    Vector2 now = c->anchoredPosition();
    // At a dt of 0.02 the velocity moves a fifth of the way to the measured speed, so holding
    // still before release lets it fade.
    if (dragging_ && inertia && havePrevious_) {
        Vector2 measured = (now - previousPosition_) / dt;
        velocity_ = Vector2::Lerp(velocity_, measured, dt * 10);
    }
    previousPosition_ = now;
    havePrevious_ = true;
}

}  // namespace gpr

/*
 * Computes where a UI rectangle lies from its anchors, pivot, offset and size delta. Setters only
 * store fields and mark the layout stale; asking for a screen rectangle or placement first runs
 * any pending layout. Layout derives a placement from the parent's, so parents must be laid out
 * before their children, and writes the pivot's place into the Transform. written_ remembers that
 * value, which lets AdoptTransformEdit recognise a later move by other code and fold it into the
 * anchored position.
 */
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace gpr {

namespace {

Vector2 Mul(const Vector2& a, const Vector2& b) {
    return {a.x * b.x, a.y * b.y};
}

Vector2 Scale2(const Transform& t) {
    return {t.localScale().x, t.localScale().y};
}

}  // namespace

// Looks at the direct parent only: an object without a UiRect in between makes this rectangle a
// top one.
UiRect* UiRect::parentRect() const {
    Transform* p = sceneObject().transform().parent();
    return p != nullptr ? p->sceneObject().GetComponent<UiRect>() : nullptr;
}

// The search starts at the object itself, so a canvas root finds its own canvas.
Canvas* UiRect::canvas() const {
    for (Transform* t = &sceneObject().transform(); t != nullptr; t = t->parent()) {
        if (Canvas* c = t->sceneObject().GetComponent<Canvas>())
            return c;
    }
    return nullptr;
}

const Vector2& UiRect::anchoredPosition() const {
    AdoptTransformEdit();
    return anchoredPosition_;
}

// If layout wrote x = 50 and other code moved it to 70, the anchored position gains 20 and
// written_ becomes 70, so a second call adds nothing. Before the first layout written_ has no
// meaning, hence the synced_ check.
void UiRect::AdoptTransformEdit() const {
    if (!synced_)
        return;
    const Vector3& lp = sceneObject().transform().localPosition();
    if (lp.x != written_.x || lp.y != written_.y) {
        anchoredPosition_ += Vector2(lp.x - written_.x, lp.y - written_.y);
        written_ = lp;
    }
}

Vector2 UiRect::size() const {
    // A canvas root spans the canvas, whatever its fields say.
    if (Canvas* c = sceneObject().GetComponent<Canvas>(); c != nullptr && parentRect() == nullptr)
        return c->size();
    UiRect* p = parentRect();
    if (p == nullptr)
        return sizeDelta_;
    // Worked out from the fields up the parent chain, without a layout. A parent 200 wide, anchors
    // 0 to 1 and a delta of -20 give 180; with both anchors at one point the delta is the size.
    return Mul(p->size(), anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect UiRect::rect() const {
    Vector2 s = size();
    return Rect(-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y);
}

namespace {
// The current engine's UI, if there is one (a rectangle can exist without either).
UiSystem* CurrentUi() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<UiSystem>() : nullptr;
}

// Readers see this frame's layout: the frame lays out lazily.
void LayOutIfPending() {
    if (UiSystem* ui = CurrentUi())
        ui->EnsureLayout();
}
}  // namespace

Rect UiRect::screenRect() const {
    // Without a current UI system nothing is laid out and the stored placement is returned as it
    // is.
    LayOutIfPending();
    return placement_.screen;
}

const UiRect::Placement& UiRect::lastPlacement() const {
    LayOutIfPending();
    return placement_;
}

UiRect::Placement UiRect::Layout(const Placement& parent, const Vector2& parentSize) {
    // Must come before the Transform is written below, or a move by other code would be
    // overwritten and lost.
    AdoptTransformEdit();
    Transform& t = sceneObject().transform();
    // Local positions count from the parent's pivot, so its lower-left corner is negative: a
    // parent 200 wide with pivot 0.5 starts at -100. Anchors 0 to 1 then give lo = -100 and hi =
    // 100, and a pivot of 0.5 with no offset lands at 0.
    Vector2 parentMin(-parent.pivot.x * parentSize.x, -parent.pivot.y * parentSize.y);
    Vector2 lo = parentMin + Mul(parentSize, anchorMin_);
    Vector2 hi = parentMin + Mul(parentSize, anchorMax_);
    Vector2 own = hi - lo + sizeDelta_;
    Vector2 local = lo + Mul(hi - lo, pivot_) + anchoredPosition_;

    Vector3 lp = t.localPosition();
    written_ = Vector3(local.x, local.y, lp.z);
    t.SetLocalPosition(written_);
    synced_ = true;

    Placement out;
    out.scale = Mul(parent.scale, Scale2(t));
    out.pivotPx = parent.pivotPx + Mul(parent.scale, local);
    Vector2 a = out.pivotPx - Mul(out.scale, Mul(own, pivot_));
    Vector2 b = a + Mul(out.scale, own);
    // A negative scale swaps a and b, so the corners are sorted. Rotation plays no part.
    out.screen = Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                              std::max(a.y, b.y));
    out.size = own;
    out.pivot = pivot_;
    placement_ = out;
    return out;
}

void UiRect::Refresh() {
    ApplySubtree();
}

void UiRect::ApplySubtree() {
    UiSystem* ui = CurrentUi();
    if (ui == nullptr)
        return;
    // Placed by the next layout, which comes when something first needs a widget's place (a
    // hit test, drawing, a screen rectangle): a headless frame that moves a slider lays out
    // nothing.
    ui->Invalidate();
}

void UiRect::SetAnchorMin(const Vector2& v) {
    anchorMin_ = v;
    ApplySubtree();
}

void UiRect::SetAnchorMax(const Vector2& v) {
    anchorMax_ = v;
    ApplySubtree();
}

void UiRect::SetAnchors(const Vector2& min, const Vector2& max) {
    anchorMin_ = min;
    anchorMax_ = max;
    ApplySubtree();
}

// The anchored position is kept, so the rectangle shifts: 100 wide with both anchors at one point,
// going from pivot 0.5 to 0 moves it 50 to the right.
void UiRect::SetPivot(const Vector2& v) {
    pivot_ = v;
    ApplySubtree();
}

void UiRect::SetAnchoredPosition(const Vector2& v) {
    // Takes up a pending Transform move first; otherwise the next layout would add it on top of v.
    AdoptTransformEdit();
    anchoredPosition_ = v;
    ApplySubtree();
}

void UiRect::SetSizeDelta(const Vector2& v) {
    sizeDelta_ = v;
    ApplySubtree();
}

void UiRect::SetSizeWithCurrentAnchors(Axis axis, float s) {
    UiRect* p = parentRect();
    Vector2 parentSize = p != nullptr ? p->size() : Vector2::zero();
    Vector2 d = sizeDelta_;
    // The inverse of size(): a parent 200 wide with anchors 0.25 to 0.75 spans 100, so a size of
    // 150 needs a delta of 50.
    if (axis == Axis::Horizontal)
        d.x = s - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        d.y = s - parentSize.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(d);
}

void UiRect::Place(const Vector2& anchor, const Vector2& position, const Vector2& sz,
                   const Vector2& pivotAt) {
    anchorMin_ = anchor;
    anchorMax_ = anchor;
    pivot_ = pivotAt;
    AdoptTransformEdit();
    anchoredPosition_ = position;
    sizeDelta_ = sz;
    ApplySubtree();
}

void UiRect::Stretch(float left, float bottom, float right, float top) {
    anchorMin_ = Vector2(0, 0);
    anchorMax_ = Vector2(1, 1);
    AdoptTransformEdit();
    // With pivot p, the rectangle spans [left, size - right]: size delta and offset follow.
    sizeDelta_ = Vector2(-(left + right), -(bottom + top));
    // Margins of 10 left and 30 right with pivot 0.5 give a delta of -40 and an offset of 5 - 15 =
    // -10. The offset holds for the current pivot, so set the pivot before calling Stretch.
    anchoredPosition_ =
        Vector2(left * (1 - pivot_.x) - right * pivot_.x, bottom * (1 - pivot_.y) - top * pivot_.y);
    ApplySubtree();
}

}  // namespace gpr

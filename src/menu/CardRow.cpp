/*
 * Each turn of the row, by button or at the end of a drag, goes through GlideTo, which clamps the
 * new first card and refreshes the buttons; Update then eases the content to that card's x. During
 * a drag Update stands aside and OnDrag places the content itself. Content x is 0 at card 0 and
 * falls by cardSpacing per card.
 */
#include "menu/CardRow.h"

#include <algorithm>
#include <cmath>

#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"

namespace gpr {

int CardRow::LastFirst() const {
    // 10 cards in a window of 3 give 7; fewer cards than the window holds give 0.
    return std::max(0, cardCount - std::max(1, visibleCards));
}

float CardRow::RestX(int first) const {
    return -static_cast<float>(first) * cardSpacing;
}

void CardRow::ShowButtons() {
    if (prevButton)
        prevButton->SetActive(first_ > 0);
    if (nextButton)
        nextButton->SetActive(first_ < LastFirst());
}

void CardRow::Start() {
    auto bind = [this](const Ref<SceneObject>& go, void (CardRow::*action)()) {
        if (!go)
            return;
        if (auto* b = go->GetComponent<Button>()) {
            // The listener tests a Ref instead of using a bare this, so a click after the row is
            // gone does nothing.
            Ref<CardRow> self(this);
            b->onClick.AddListener([self, action] {
                if (self)
                    (self.get()->*action)();
            });
        }
    };
    bind(nextButton, &CardRow::Next);
    bind(prevButton, &CardRow::Previous);
    first_ = 0;
    if (content) {
        Vector2 p = content->anchoredPosition();
        content->SetAnchoredPosition({RestX(0), p.y});
    }
    ShowButtons();
}

void CardRow::GlideTo(int first) {
    first_ = std::clamp(first, 0, LastFirst());
    gliding_ = true;
    ShowButtons();
}

void CardRow::Next() {
    // GlideTo's clamp shortens the last turn: 10 cards in a window of 3 go 0, 3, 6, 7.
    GlideTo(first_ + std::max(1, visibleCards));
}

void CardRow::Previous() {
    GlideTo(first_ - std::max(1, visibleCards));
}

void CardRow::Update() {
    if (!gliding_ || dragging_ || !content)
        return;
    Vector2 p = content->anchoredPosition();
    const float target = RestX(first_);
    // Unscaled: the menu's rows move at the same pace whatever the game's time scale.
    const float t = std::min(1.0f, glideRate * Time::unscaledDeltaTime());
    float x = p.x + (target - p.x) * t;
    // A step usually covers just a share of the way left, so the last half unit is jumped to end
    // the glide.
    if (std::fabs(target - x) < 0.5f) {
        x = target;
        gliding_ = false;
    }
    content->SetAnchoredPosition({x, p.y});
}

void CardRow::OnBeginDrag(PointerEventData& e) {
    if (!content)
        return;
    dragging_ = true;
    gliding_ = false;
    dragStartX_ = content->anchoredPosition().x;
    pointerStartX_ = e.pressPosition.x;
}

void CardRow::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content)
        return;
    UiRect* parent = content->parentRect();
    const float scale = parent != nullptr ? parent->lastPlacement().scale.x : 1.0f;
    // Dividing by the parent's scale turns pointer travel into content units: 46 at scale 2 moves
    // the cards 23.
    const float moved = (e.position.x - pointerStartX_) / (scale != 0.0f ? scale : 1.0f);
    const float x = std::clamp(dragStartX_ + moved, RestX(LastFirst()), RestX(0));
    content->SetAnchoredPosition({x, content->anchoredPosition().y});
}

void CardRow::OnEndDrag(PointerEventData& /*e*/) {
    if (!dragging_ || !content)
        return;
    dragging_ = false;
    const float x = content->anchoredPosition().x;
    // At spacing 230, x = -500 is 2.17 cards along, so the row settles on card 2.
    GlideTo(static_cast<int>(std::lround(-x / cardSpacing)));
}

}  // namespace gpr

// A row of equal cards seen through a window that holds a whole number of them: it rests with
// its first visible card at the window's left edge, so no card is cut off at either edge. A
// drag moves the cards with the finger (never past the first or the last card) and, let go,
// they glide to the nearest resting place; the previous and next buttons turn a window's
// worth of cards.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiEvents.h"

namespace gpr {

class UiRect;

class CardRow : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
  public:
    Ref<UiRect> content;         // holds the cards, card i at i × cardSpacing from its left
    float cardSpacing = 230.0f;  // canvas units from one card's left edge to the next one's
    int cardCount = 0;
    int visibleCards = 1;         // cards the window holds
    float glideRate = 12.0f;      // share of the way to the resting place per second
    Ref<SceneObject> prevButton;  // optional; hidden on the first window
    Ref<SceneObject> nextButton;  // optional; hidden on the last window

    void Start() override;
    void Update() override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void Next();
    void Previous();

    // The card at the window's left edge once the row rests.
    int firstVisible() const { return first_; }
    bool resting() const { return !dragging_ && !gliding_; }

  private:
    int LastFirst() const;
    float RestX(int first) const;
    void GlideTo(int first);
    void ShowButtons();

    int first_ = 0;
    bool dragging_ = false;
    bool gliding_ = false;
    float dragStartX_ = 0.0f;
    float pointerStartX_ = 0.0f;
};

}  // namespace gpr

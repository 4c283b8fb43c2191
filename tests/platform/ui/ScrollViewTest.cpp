/*
 * Drives a horizontal scroll view with made-up pointer input and checks the drag events it raises
 * and where its content ends up. The tests send pointer events, run frames, then read the
 * content's position, its velocity or the recorder's log. Pointer positions are pixels and content
 * positions are canvas units, so drag distances are divided by 1.5.
 */
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace gpr {
namespace {

// Receives the drag events on the scroll view's own object, as a paged chooser does.
class DragRecorder : public Component,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  public:
    struct Entry {
        std::string what;
        Vector2 delta;
        Vector2 position;
        Vector2 contentAt;  // where the content was when the event arrived
    };
    std::vector<Entry> log;
    // Must be set before the first drag event, since Note reads its position.
    UiRect* content = nullptr;
    void OnBeginDrag(PointerEventData& e) override { Note("begin", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("end", e); }

  private:
    void Note(const char* what, const PointerEventData& e) {
        log.push_back({what, e.delta, e.position, content->anchoredPosition()});
    }
};

class ScrollViewTest : public UiTest {
  protected:
    // The content is 2000 wide in a 400 wide view, both centred, so it can travel (2000 - 400) / 2
    // = 800 units either way. The recorder sits on the view's own object, so it gets the same
    // drags as the scroll view.
    ScrollViewTest() {
        Screen::SetSize(1920, 1080);  // 1.5 pixels per canvas unit
        view = Widget("view", root(), {0.5f, 0.5f}, {0, 0}, {400, 300});
        view->sceneObject().AddComponent<Image>();
        content = Widget("content", view->sceneObject(), {0.5f, 0.5f}, {0, 0}, {2000, 300});
        scroll = view->sceneObject().AddComponent<ScrollView>();
        scroll->content = content;
        scroll->vertical = false;
        recorder = view->sceneObject().AddComponent<DragRecorder>();
        recorder->content = content;
    }
    UiRect* view = nullptr;
    UiRect* content = nullptr;
    ScrollView* scroll = nullptr;
    DragRecorder* recorder = nullptr;
};

TEST_F(ScrollViewTest, DragEventsArriveInOrderWithTheirDeltas) {
    Frame();
    const Vector2 start(960, 540);
    const float moves[] = {4, 21, 30, -12, 40};  // the first stays under the drag threshold
    Send(UiInputEvent::Down(0, start));
    float x = 0;
    for (float m : moves) {
        x += m;
        Send(UiInputEvent::Move(0, start + Vector2(x, 3)));
    }
    Send(UiInputEvent::Up(0, start + Vector2(x, 3)));
    Frame();

    const auto& log = recorder->log;
    // One begin, four drags and one end: the 4 pixel move is not reported, and the 21 pixel move
    // that crosses the threshold raises both begin and the first drag.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].what, "begin");
    // The moves share the y offset of 3, so only the unreported first one changes y.
    EXPECT_EQ(log[0].delta, Vector2(21, 0));
    const float dragDeltas[] = {21, 30, -12, 40};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(log[1 + i].what, "drag");
        EXPECT_EQ(log[1 + i].delta, Vector2(dragDeltas[i], 0)) << i;
    }
    EXPECT_EQ(log[5].what, "end");
    // The moves add up to 4 + 21 + 30 - 12 + 40 = 83, and the 4 pixels below the threshold count
    // too.
    EXPECT_EQ(log[5].position, start + Vector2(83, 3));
    // The content follows the finger from the press, in canvas units, along x only.
    EXPECT_NEAR(content->anchoredPosition().x, 83 / 1.5f, 1e-3f);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-6f);
}

TEST_F(ScrollViewTest, ReleasedContentGlidesOnWithInertiaAndStopsWithout) {
    for (bool withInertia : {true, false}) {
        scroll->inertia = withInertia;
        content->SetAnchoredPosition({0, 0});
        // Clears the speed left by the inertia round, which could otherwise carry into the round
        // without it.
        scroll->StopMovement();
        Frame();
        Vector2 p(960, 540);
        Send(UiInputEvent::Down(0, p));
        Frame();
        // A frame after each move spreads the drag over time, which gives the release a speed.
        // Five moves of -30 pixels shift the content by -100 units, well inside the 800 limit.
        for (int i = 0; i < 5; ++i) {
            p += Vector2(-30, 0);
            Send(UiInputEvent::Move(0, p));
            Frame();
        }
        Send(UiInputEvent::Up(0, p));
        Frame();
        float released = content->anchoredPosition().x;
        for (int i = 0; i < 10; ++i)
            Frame();
        if (withInertia) {
            EXPECT_LT(content->anchoredPosition().x, released - 20) << "keeps moving left";
            EXPECT_LT(scroll->velocity().x, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(content->anchoredPosition().x, released);
            EXPECT_FLOAT_EQ(scroll->velocity().x, 0.0f);
        }
        Send(UiInputEvent::Down(0, p));  // a new press stops nothing by itself; end cleanly
        Send(UiInputEvent::Up(0, p));
        Frame();
    }
}

TEST_F(ScrollViewTest, ElasticContentSpringsBackInsideTheView) {
    scroll->inertia = false;
    Frame();
    // Content 2000 wide in a 400 view: its left edge may go no further right than the view's.
    Vector2 p(960, 540);
    Send(UiInputEvent::Down(0, p));
    Send(UiInputEvent::Move(0, p + Vector2(1500, 0)));
    Frame();
    // 1500 pixels are 1000 units, 200 beyond the limit of 800, and the elastic pull must hold part
    // of that back.
    float stretched = content->anchoredPosition().x;
    EXPECT_GT(stretched, 800.0f) << "pulled past the edge";
    EXPECT_LT(stretched, 1000.0f) << "but resisting";
    Send(UiInputEvent::Up(0, p + Vector2(1500, 0)));
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_NEAR(content->anchoredPosition().x, 800.0f, 1.0f);
}

}  // namespace
}  // namespace gpr

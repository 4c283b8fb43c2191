// The engine's UI service: lays out every canvas, turns input events into pointer, drag and
// key events for the widgets (front-most first), and draws the canvases into the overlay.
// Input events are queued and delivered at the start of the next frame, before any Update.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/Overlay.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiEvents.h"
#include "platform/ui/UiRect.h"

namespace gpr {

class Button;
class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;

class UiSystem final : public EngineSystem {
  public:
    // Glyphs through SDL2_ttf in windowed runs; headless runs use the built-in metrics.
    UiSystem();
    explicit UiSystem(std::unique_ptr<FontBackend> fonts);
    ~UiSystem() override;

    // The current engine's UI system, created on first use.
    static UiSystem& Get();

    // Input ------------------------------------------------------------------------------
    // Queues an event for the start of the next frame (after the frame's Input events).
    void Submit(UiInputEvent e);
    // Takes the frame's pointer events and key changes from Input (on by default).
    bool readInput = true;
    // Delivers an event now.
    void Dispatch(const UiInputEvent& e);
    float dragThreshold = 10.0f;  // pixels a press moves before it becomes a drag
    // Some pointer is pressed on a widget.
    bool anyPointerDown() const;

    // Layout and hits ----------------------------------------------------------------------
    // Lays out every canvas now.
    void Layout();
    // Lays out every canvas unless nothing has changed since the last pass in this frame. A
    // frame lays out when something first needs the result (a hit test, a key button, a
    // widget's screen rectangle, drawing), so frames nobody looks at cost no layout.
    void EnsureLayout();
    // The next EnsureLayout lays everything out again.
    void Invalidate() { dirty_ = true; }

    // Front-most graphic taking hits at a screen point (pixels), or null.
    Graphic* Raycast(const Vector2& px);
    // Drawable size in pixels.
    Vector2 screenSize() const;

    // Drawing ------------------------------------------------------------------------------
    void Draw(OverlayBatch& batch);
    FontBackend& fonts() { return *fonts_; }
    void SetFontBackend(std::unique_ptr<FontBackend> fonts) { fonts_ = std::move(fonts); }

    // Engine side ---------------------------------------------------------------------------
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    void PollInput() override;
    void Render() override;

  private:
    struct Node {
        Ref<Graphic> graphic;  // read null if destroyed between layout and use
        Rect screen;
        float alpha;
        bool takesHits;
        std::optional<Rect> clip;
        int layer;
        float scale;
    };
    // The UI components of one object, found once and kept while its component list holds.
    struct Parts {
        uint64_t signature = 0;
        uint64_t seen = 0;  // layout pass that last used it
        UiRect* rect = nullptr;
        CanvasGroup* group = nullptr;
        RectMask2D* mask = nullptr;
        Button* button = nullptr;
        std::vector<Graphic*> graphics;
    };
    struct Pointer {
        Vector2 position;
        Vector2 pressPosition;
        bool down = false;
        bool dragging = false;
        bool eligibleForClick = false;
        Ref<SceneObject> press;
        Ref<SceneObject> drag;
        std::vector<Ref<SceneObject>> hover;  // the hit object and its parents
    };

    void LayoutCanvas(Canvas& canvas, bool collect);
    void Walk(Transform& parent, const UiRect::Placement& placement, float alpha, bool blocks,
              const std::optional<Rect>& clip, int layer, float scale, bool collect);
    const Parts& PartsOf(SceneObject& go);
    void ReadInput();
    void PointerDown(int id, const Vector2& p);
    void PointerMove(int id, const Vector2& p);
    void PointerUp(int id, const Vector2& p, bool cancelled);
    void UpdateHover(Pointer& ptr, SceneObject* target, PointerEventData& e);
    PointerEventData EventData(int id, const Pointer& ptr, const Vector2& delta) const;

    std::unique_ptr<FontBackend> fonts_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Node> nodes_;
    std::unordered_map<const SceneObject*, Parts> parts_;
    uint64_t pass_ = 0;
    std::vector<Ref<Button>> keyButtons_;
    std::map<int, Pointer> pointers_;
    std::deque<UiInputEvent> queue_;
    bool dirty_ = true;
    bool layingOut_ = false;
};

}  // namespace gpr

/*
 * Lays out the canvases, turns input into handler calls and draws the result. Layout walks the
 * canvases in sorting order and flattens them into nodes_, in paint order; Draw reads that list
 * forwards and Raycast backwards, so what is painted last is hit first. PollInput feeds device and
 * queued events through Dispatch, which updates the per-pointer state in pointers_ and calls the
 * handlers. dirty_ links the two halves: polling, canvas changes and dispatched events set it, and
 * EnsureLayout rebuilds the list before the next lookup. Handlers can change the scene in the
 * middle of an event, so stored references are checked again before use.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace gpr {

namespace {

// Each failure logs a warning and falls back to the built-in backend, so a bad font setup does not
// stop the UI from starting. A headless run takes that backend first and loads no font list.
std::unique_ptr<FontBackend> DefaultFonts() {
    if (Application::isHeadless())
        return MakeBuiltinFontBackend();
    auto list = FontList::Load(FontList::DefaultPath());
    if (!list) {
        Log::Warning("UI text without glyphs: " + list.error());
        return MakeBuiltinFontBackend();
    }
    auto ttf = MakeTtfFontBackend(list.value());
    if (!ttf) {
        Log::Warning("UI text without glyphs: " + ttf.error());
        return MakeBuiltinFontBackend();
    }
    return std::move(ttf).value();
}

// The first object from go upwards with an active, enabled component implementing H.
template <typename H>
SceneObject* FindHandler(SceneObject* go) {
    for (; go != nullptr;) {
        for (const auto& c : go->components()) {
            if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get()) != nullptr)
                return go;
        }
        // Climbing through the parents lets a handler on an outer object serve a hit on something
        // nested in it, such as a label inside a button.
        Transform* p = go->transform().parent();
        go = p != nullptr ? &p->sceneObject() : nullptr;
    }
    return nullptr;
}

// Calls f on every active, enabled component of go implementing H, in component order.
template <typename H, typename F>
void Send(SceneObject* go, F f) {
    if (go == nullptr)
        return;
    // The targets are collected before any call, because a handler may add or remove components
    // and upset the loop over them. Each is tested again just before its turn, so a component that
    // an earlier handler disabled or destroyed is skipped.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) {
        if (!c->destroyed() && dynamic_cast<H*>(c.get()) != nullptr)
            targets.emplace_back(c.get());
    }
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (c != nullptr && c->isActiveAndEnabled())
            f(*dynamic_cast<H*>(c));
    }
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    // No value means unclipped, so the first mask's rectangle is taken whole.
    if (!a)
        return b;
    float x0 = std::max(a->xMin(), b.xMin());
    float y0 = std::max(a->yMin(), b.yMin());
    float x1 = std::min(a->xMax(), b.xMax());
    float y1 = std::min(a->yMax(), b.yMax());
    // Rectangles that do not meet give zero size, not a negative one: 0 to 10 against 20 to 30
    // gives x0 = 20 and x1 = 10, which becomes 20 to 20. Draw skips such a clip.
    return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

bool InChain(const std::vector<Ref<SceneObject>>& chain, const SceneObject* go) {
    return std::any_of(chain.begin(), chain.end(),
                       [go](const Ref<SceneObject>& r) { return r.get() == go; });
}

}  // namespace

UiSystem::UiSystem() : UiSystem(DefaultFonts()) {}

UiSystem::UiSystem(std::unique_ptr<FontBackend> fonts) : fonts_(std::move(fonts)) {
    // Input must step before the UI reads it, and the overlay the canvases draw into must
    // exist before the frame loop walks the systems.
    InputSystem::Get();
    RenderSystem::Get();
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Get() {
    return Engine::Current().GetOrAddSystem<UiSystem>();
}

Vector2 UiSystem::screenSize() const {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void UiSystem::AddCanvas(Canvas* c) {
    canvases_.emplace_back(c);
    dirty_ = true;
}

void UiSystem::RemoveCanvas(Canvas* c) {
    // Also sweeps out references that have gone null.
    std::erase_if(canvases_,
                  [c](const Ref<Canvas>& r) { return r.get() == nullptr || r.get() == c; });
    dirty_ = true;
}

// ---- layout -----------------------------------------------------------------------------

void UiSystem::Layout() {
    // A call that arrives during a pass returns at once, since nodes_ is only partly built and
    // restarting would clear it under the running walk.
    if (layingOut_)
        return;
    layingOut_ = true;
    // Must come before the sort, whose comparison dereferences every entry.
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return r.get() == nullptr; });
    // A stable sort keeps canvases with equal sortingOrder in their existing order, so which one
    // is on top does not change from pass to pass.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Ref<Canvas>& a, const Ref<Canvas>& b) {
                         return a->sortingOrder < b->sortingOrder;
                     });
    nodes_.clear();
    keyButtons_.clear();
    // PartsOf stamps this number on each object it meets. The sweep below runs every 64th pass: at
    // pass 128 an entry last seen at 63 is dropped, and one seen at 64 is kept.
    ++pass_;
    for (auto& c : canvases_) {
        if (c->isActiveAndEnabled())
            LayoutCanvas(*c, true);
    }
    // Forget objects no pass has met for a while (destroyed, or moved out of every canvas).
    if (pass_ % 64 == 0)
        std::erase_if(parts_, [this](const auto& kv) { return kv.second.seen + 64 < pass_; });
    dirty_ = false;
    layingOut_ = false;
}

void UiSystem::EnsureLayout() {
    if (dirty_)
        Layout();
}

// With collect false the rectangles are placed but nodes_ and keyButtons_ stay untouched.
void UiSystem::LayoutCanvas(Canvas& canvas, bool collect) {
    auto* root = canvas.sceneObject().GetComponent<UiRect>();
    if (root == nullptr)
        return;
    const Vector2 screen = screenSize();
    const float s = canvas.scaleFactor();
    const Vector2 size = canvas.size();
    // The root spans the screen: its Transform sits at the screen centre, scaled to pixels.
    root->anchorMin_ = root->anchorMax_ = root->pivot_ = Vector2(0.5f, 0.5f);
    root->anchoredPosition_ = Vector2::zero();
    root->sizeDelta_ = size;
    Transform& t = root->sceneObject().transform();
    t.SetLocalPosition(Vector3(screen.x * 0.5f, screen.y * 0.5f, t.localPosition().z));
    t.SetLocalScale(Vector3(s, s, 1.0f));
    root->written_ = t.localPosition();
    root->synced_ = false;  // the root's place is the screen's, never adopted from edits
    // The placement handed to the children mixes two units: screen and pivotPx are in pixels,
    // while size is the canvas's own size before scaling by s.
    UiRect::Placement p;
    p.pivotPx = screen * 0.5f;
    p.scale = Vector2(s, s);
    p.screen = Rect(0, 0, screen.x, screen.y);
    p.size = size;
    p.pivot = Vector2(0.5f, 0.5f);
    root->placement_ = p;

    float alpha = 1.0f;
    bool blocks = true;
    if (auto* g = canvas.sceneObject().GetComponent<CanvasGroup>()) {
        alpha = g->alpha;
        blocks = g->blocksRaycasts;
    }
    if (collect) {
        // The root's own graphics go in before the walk, so they are painted beneath all its
        // children. They carry no clip.
        for (Graphic* g : canvas.sceneObject().GetComponents<Graphic>()) {
            if (g->enabled())
                nodes_.push_back(Node{g, p.screen, alpha, blocks && g->raycastTarget, std::nullopt,
                                      canvas.sortingOrder, s});
        }
    }
    Walk(t, p, alpha, blocks, std::nullopt, canvas.sortingOrder, s, collect);
}

// Sorts an object's components by type once and keeps the answer, so that a pass over an unchanged
// object needs no casts. The signature is folded from the live components' handles and shows when
// the kept answer no longer fits.
const UiSystem::Parts& UiSystem::PartsOf(SceneObject& go) {
    // Handles are never reused, so the same handles in the same order are the same components.
    uint64_t sig = 1469598103934665603ull;
    for (const auto& c : go.components()) {
        if (c->destroyed())
            continue;
        Handle h = c->handle();
        // Index and generation fill separate halves of one 64-bit value. Multiplying after every
        // step makes the result depend on order, so swapping two components also leads to a fresh
        // sort.
        sig = (sig ^ (static_cast<uint64_t>(h.index) << 32 | h.generation)) * 1099511628211ull;
    }
    // Entries are keyed by address, so a new object at an old address finds the old entry; its
    // different handles give a different signature and the entry is rebuilt. seen is stamped
    // before the early return so that a reused entry is not swept away as forgotten.
    Parts& parts = parts_[&go];
    parts.seen = pass_;
    if (parts.signature == sig && sig != 0)
        return parts;
    parts = Parts{};
    parts.signature = sig;
    parts.seen = pass_;
    for (const auto& c : go.components()) {
        if (c->destroyed())
            continue;
        Component* raw = c.get();
        // The first UiRect, CanvasGroup, RectMask2D and Button win and later ones are ignored,
        // while all graphics are kept in component order.
        if (auto* rt = dynamic_cast<UiRect*>(raw))
            parts.rect = parts.rect != nullptr ? parts.rect : rt;
        else if (auto* g = dynamic_cast<Graphic*>(raw))
            parts.graphics.push_back(g);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(raw))
            parts.group = parts.group != nullptr ? parts.group : cg;
        else if (auto* m = dynamic_cast<RectMask2D*>(raw))
            parts.mask = parts.mask != nullptr ? parts.mask : m;
        else if (auto* b = dynamic_cast<Button*>(raw))
            parts.button = parts.button != nullptr ? parts.button : b;
    }
    return parts;
}

void UiSystem::Walk(Transform& parent, const UiRect::Placement& placement, float alpha, bool blocks,
                    const std::optional<Rect>& clip, int layer, float scale, bool collect) {
    // Parents are recorded before their children and siblings in order, which is what makes nodes_
    // a paint order.
    for (Transform* child : parent.children()) {
        SceneObject& go = child->sceneObject();
        // Skipping an object skips its whole subtree. The same goes for one without a UiRect
        // below, even if its descendants have one.
        if (!go.activeSelf())
            continue;
        const Parts& parts = PartsOf(go);
        if (parts.rect == nullptr)
            continue;
        UiRect::Placement p = parts.rect->Layout(placement, placement.size);
        float a = alpha;
        bool b = blocks;
        // A mask narrows only what its children receive; the object's own graphics are recorded
        // with the incoming clip.
        std::optional<Rect> inner = clip;
        if (collect) {
            if (parts.group != nullptr && parts.group->enabled()) {
                // Groups combine down the tree: alpha 0.5 inside 0.5 gives 0.25, and once a group
                // stops blocking raycasts nothing beneath it can turn that back on.
                a *= parts.group->alpha;
                b = b && parts.group->blocksRaycasts;
            }
            for (Graphic* g : parts.graphics) {
                if (g->enabled())
                    nodes_.push_back(
                        Node{g, p.screen, a, b && g->raycastTarget, clip, layer, scale});
            }
            // Buttons without keys are left out, so key events go only to those that asked for
            // some.
            if (parts.button != nullptr && !parts.button->keys.empty() && parts.button->enabled())
                keyButtons_.emplace_back(parts.button);
            if (parts.mask != nullptr && parts.mask->enabled())
                inner = Intersect(clip, p.screen);
        }
        Walk(*child, p, a, b, inner, layer, scale, collect);
    }
}

Graphic* UiSystem::Raycast(const Vector2& px) {
    EnsureLayout();
    // Walks from the topmost graphic down. px is in screen pixels, like the rectangles and clips
    // in the nodes.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        const Node& n = *it;
        if (!n.takesHits || !n.screen.Contains(px) || (n.clip && !n.clip->Contains(px)))
            continue;
        // The list may be older than the last handler call, so the graphic's present state is
        // checked as well.
        Graphic* g = n.graphic.get();
        if (g == nullptr || !g->isActiveAndEnabled())
            continue;
        return g;
    }
    return nullptr;
}

// ---- input ------------------------------------------------------------------------------

void UiSystem::Submit(UiInputEvent e) {
    // Waits for the next PollInput, which handles queued events after the device's own.
    queue_.push_back(std::move(e));
}

bool UiSystem::anyPointerDown() const {
    // A pointer held over empty space does not count: the press must have found an object. It
    // stops counting when a drag on another object takes the press away.
    return std::any_of(pointers_.begin(), pointers_.end(),
                       [](const auto& kv) { return kv.second.down && kv.second.press; });
}

void UiSystem::ReadInput() {
    InputSystem* input = Engine::Current().GetSystem<InputSystem>();
    // Without an input system only queued events reach the UI.
    if (input == nullptr)
        return;
    for (const PointerEvent& pe : input->pointerEvents()) {
        if (pe.pointerId == kMousePointerId && pe.button != 0)
            continue;  // only the left mouse button works the widgets
        UiInputEvent e;
        e.pointerId = pe.pointerId;
        e.position = pe.position;
        switch (pe.phase) {
            case PointerPhase::Down:
                e.type = UiInputEvent::Type::PointerDown;
                break;
            case PointerPhase::Move:
                e.type = UiInputEvent::Type::PointerMove;
                break;
            case PointerPhase::Up:
                e.type = UiInputEvent::Type::PointerUp;
                break;
            case PointerPhase::Cancel:
                e.type = UiInputEvent::Type::PointerCancel;
                break;
        }
        Dispatch(e);
    }
    // Key value 0 is skipped, and with no key edge this frame the loop ends at once. A key that
    // went down and up within the frame sends both, down first.
    for (int k = 1; input->anyKeyEdge() && k < static_cast<int>(KeyCode::Count); ++k) {
        auto key = static_cast<KeyCode>(k);
        if (input->keyDown(key))
            Dispatch(UiInputEvent::KeyDown(key));
        if (input->keyUp(key))
            Dispatch(UiInputEvent::KeyUp(key));
    }
}

void UiSystem::PollInput() {
    // Whatever the last frame changed is laid out when first needed.
    dirty_ = true;
    if (readInput)
        ReadInput();
    // Each event is taken off the queue before it is dispatched, so a handler may submit more;
    // those are handled in this same poll.
    while (!queue_.empty()) {
        UiInputEvent e = std::move(queue_.front());
        queue_.pop_front();
        Dispatch(e);
    }
}

void UiSystem::Dispatch(const UiInputEvent& e) {
    using T = UiInputEvent::Type;
    switch (e.type) {
        case T::PointerDown:
            PointerDown(e.pointerId, e.position);
            break;
        case T::PointerMove:
            PointerMove(e.pointerId, e.position);
            break;
        case T::PointerUp:
            PointerUp(e.pointerId, e.position, false);
            break;
        case T::PointerCancel:
            PointerUp(e.pointerId, e.position, true);
            break;
        case T::KeyDown:
        case T::KeyUp: {
            EnsureLayout();
            // Iterates over a copy, because a button's reaction may trigger a new layout that
            // clears and refills keyButtons_.
            std::vector<Ref<Button>> buttons = keyButtons_;
            for (auto& b : buttons) {
                if (b && b->isActiveAndEnabled()) {
                    if (e.type == T::KeyDown)
                        b->KeyDown(e.key);
                    else
                        b->KeyUp(e.key);
                }
            }
            break;
        }
    }
    // Set after the handlers have run, so the next hit test sees whatever they moved, showed or
    // hid.
    dirty_ = true;
}

// A snapshot: later changes to ptr do not reach it, which is why PointerDown and PointerMove also
// write press and dragging into their event by hand.
PointerEventData UiSystem::EventData(int id, const Pointer& ptr, const Vector2& delta) const {
    PointerEventData e;
    e.pointerId = id;
    e.position = ptr.position;
    e.delta = delta;
    e.pressPosition = ptr.pressPosition;
    e.dragging = ptr.dragging;
    e.pointerPress = ptr.press.get();
    e.pointerDrag = ptr.drag.get();
    return e;
}

void UiSystem::UpdateHover(Pointer& ptr, SceneObject* target, PointerEventData& e) {
    // The chain runs from the target up to its topmost ancestor, so the front entry is the
    // innermost object. PointerUp relies on that.
    std::vector<Ref<SceneObject>> chain;
    for (SceneObject* go = target; go != nullptr;) {
        chain.emplace_back(go);
        Transform* p = go->transform().parent();
        go = p != nullptr ? &p->sceneObject() : nullptr;
    }
    // Only the difference between the two chains is told. Moving from one button to its neighbour
    // in the same panel sends an exit to the first and an enter to the second, and nothing to the
    // panel. Exits go innermost first, enters outermost first; a null target exits everything.
    std::vector<Ref<SceneObject>> old = std::move(ptr.hover);
    ptr.hover = chain;
    for (auto& r : old) {
        if (r && !InChain(chain, r.get()))
            Send<IPointerExitHandler>(r.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (*it && !InChain(old, it->get()))
            Send<IPointerEnterHandler>(it->get(),
                                       [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
    }
}

void UiSystem::PointerDown(int id, const Vector2& p) {
    // A second press without a release (a lost event): the first one is cancelled. That may
    // drop the pointer's entry, so it is looked up afterwards.
    if (auto it = pointers_.find(id); it != pointers_.end() && it->second.down)
        PointerUp(id, it->second.position, true);
    Pointer& ptr = pointers_[id];
    Vector2 delta = p - ptr.position;
    ptr.position = p;
    ptr.pressPosition = p;
    ptr.down = true;
    ptr.dragging = false;
    Graphic* hit = Raycast(p);
    SceneObject* target = hit != nullptr ? &hit->sceneObject() : nullptr;
    PointerEventData e = EventData(id, ptr, delta);
    UpdateHover(ptr, target, e);

    // The nearest object with a down handler takes the press. If there is none, the nearest click
    // handler is remembered without a down call, so that a release over it can still click.
    SceneObject* press = FindHandler<IPointerDownHandler>(target);
    ptr.press = press;
    e.pointerPress = press;
    if (press != nullptr)
        Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    else
        ptr.press = FindHandler<IPointerClickHandler>(target);
    // Only a new press sets this. Once the pointer has left the pressed object, coming back does
    // not restore the click.
    ptr.eligibleForClick = true;
    // Looked up apart from the press, so a button can hold the press while a scrolling parent
    // waits for the drag.
    ptr.drag = FindHandler<IDragHandler>(target);
}

void UiSystem::PointerMove(int id, const Vector2& p) {
    // Also creates the entry for a pointer not seen before, so a mouse that has not been pressed
    // gets hover events.
    Pointer& ptr = pointers_[id];
    Vector2 delta = p - ptr.position;
    ptr.position = p;
    Graphic* hit = Raycast(p);
    SceneObject* target = hit != nullptr ? &hit->sceneObject() : nullptr;
    PointerEventData e = EventData(id, ptr, delta);
    UpdateHover(ptr, target, e);
    if (!ptr.down)
        return;
    // Off the pressed object the press is over: it was released by the exit, and no click.
    if (ptr.press && !InChain(ptr.hover, ptr.press.get()) && !ptr.dragging)
        ptr.eligibleForClick = false;
    SceneObject* drag = ptr.drag.get();
    if (drag == nullptr)
        return;
    // Measured from where the press began, not from the last move, so slow drags count too. With a
    // threshold of 10, a move of (6, 8) has length 10 and starts the drag.
    if (!ptr.dragging && (p - ptr.pressPosition).magnitude() >= dragThreshold) {
        ptr.dragging = true;
        e.dragging = true;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        // A drag takes the pointer from whatever else it pressed.
        if (SceneObject* press = ptr.press.get(); press != nullptr && press != drag) {
            Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            ptr.press = nullptr;
            ptr.eligibleForClick = false;
        }
    }
    // The move that starts a drag also sends the first OnDrag, right after OnBeginDrag. ptr.drag
    // is tested again because the begin handler may have destroyed the object.
    if (ptr.dragging && ptr.drag)
        Send<IDragHandler>(ptr.drag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UiSystem::PointerUp(int id, const Vector2& p, bool cancelled) {
    // An up without a recorded press calls no handler. count comes first so that the lookup after
    // it does not create an entry.
    if (pointers_.count(id) == 0 || !pointers_[id].down) {
        pointers_.erase(id);
        return;
    }
    // A release somewhere new is first played as a move, so hover, click eligibility and drag all
    // match the release point. The pointer is looked up only after that.
    if (p != pointers_[id].position)
        PointerMove(id, p);
    Pointer& ptr = pointers_[id];
    PointerEventData e = EventData(id, ptr, Vector2::zero());
    SceneObject* press = ptr.press.get();
    if (press != nullptr)
        Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    SceneObject* under = ptr.hover.empty() ? nullptr : ptr.hover.front().get();
    // The click handler found from the release point must be the pressed object itself. Pressing a
    // button and releasing on its label still clicks, since the search climbs to the button. A
    // pressed object with only a down handler gets no click. Handlers run in the order up, click,
    // end of drag.
    if (!cancelled && press != nullptr && ptr.eligibleForClick &&
        FindHandler<IPointerClickHandler>(under) == press)
        Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (ptr.dragging && ptr.drag)
        Send<IEndDragHandler>(ptr.drag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    ptr.down = false;
    ptr.dragging = false;
    ptr.press = nullptr;
    ptr.drag = nullptr;
    // A lifted finger is gone; the mouse stays where it is.
    if (id >= 0) {
        // Built after press and drag were cleared, so the exit event names neither. The exits must
        // be sent before the erase, because ptr refers to the entry being removed.
        PointerEventData gone = EventData(id, ptr, Vector2::zero());
        UpdateHover(ptr, nullptr, gone);
        pointers_.erase(id);
    }
}

// ---- drawing ----------------------------------------------------------------------------

void UiSystem::Draw(OverlayBatch& batch) {
    // A full pass runs whatever dirty_ says, so changes made since input was polled show in this
    // frame.
    Layout();
    int layer = batch.layer();
    // Matches no positive scale, so the first graphic drawn sets the transform.
    float scale = -1.0f;
    for (const Node& n : nodes_) {
        Graphic* g = n.graphic.get();
        if (g == nullptr || !g->isActiveAndEnabled())
            continue;
        if (n.scale != scale) {
            batch.SetTransform(n.scale, Vector2::zero());
            scale = n.scale;
        }
        batch.SetLayer(n.layer);
        // Nodes are in pixels but the batch is scaled, so rectangles are divided first: at scale
        // 2, pixel 100 is passed as 50. The scale must not be zero.
        const float k = 1.0f / n.scale;
        if (n.clip) {
            // Nothing of this graphic can show, so it is skipped before an empty clip reaches the
            // batch.
            if (n.clip->width <= 0 || n.clip->height <= 0)
                continue;
            batch.SetClipRect(
                Rect(n.clip->x * k, n.clip->y * k, n.clip->width * k, n.clip->height * k));
        } else {
            // Otherwise the clip of an earlier, masked graphic would still apply here.
            batch.ClearClipRect();
        }
        Rect r(n.screen.x * k, n.screen.y * k, n.screen.width * k, n.screen.height * k);
        g->Draw(batch, r, n.alpha, n.scale);
    }
    // The batch belongs to the caller, so transform and clip are reset and the layer it came with
    // is put back.
    batch.ResetTransform();
    batch.ClearClipRect();
    batch.SetLayer(layer);
}

void UiSystem::Render() {
    // Nobody watches a headless run: the canvases are laid out for input, never drawn.
    if (Application::isHeadless())
        return;
    Draw(Overlay::Current());
}

}  // namespace gpr

/*
 * Animates UI views in and out and finds them by category and name. Show and Hide set a target of
 * 1 or 0, Update moves the progress towards it, and Apply turns the progress into alpha, input
 * flags, scale and position, measured from a rest pose that must be captured before the first
 * Apply. Look-ups share one cache, emptied when the engine or the change counter differs from the
 * remembered one. Animated buttons also work from a captured rest pose, offset each frame by press
 * state and loop phase.
 */
#include "platform/ui/UiViewManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiRect.h"

namespace gpr {

namespace {

// Bumped whenever a view comes, wakes or goes: the look-ups remembered before may be stale.
uint64_t gViewsChanged = 1;

// Views by category and name, as last looked up (a null view: there was none).
struct ViewCache {
    // Compared by address to tell whether the entries belong to the current engine.
    const Engine* engine = nullptr;
    // The counter's value when the cache was last emptied. The counter starts at 1, so the first
    // look-up sees a difference and fills in both fields.
    uint64_t changes = 0;
    // The flag separates a remembered miss, answered with null at once, from a view that was found
    // and has since gone, which calls for a new search.
    struct Entry {
        Ref<UiView> view;
        bool found = false;
    };
    // The transparent comparison lets find take a string_view; a std::string is built only when an
    // entry is stored.
    std::map<std::string, std::map<std::string, Entry, std::less<>>, std::less<>> views;
};

ViewCache& Views() {
    static ViewCache cache;
    return cache;
}

// Ease out: fast start, gentle landing.
float EaseOut(float t) {
    // Cubic: at t = 0.5 the remainder is 0.125, so the result is already 0.875.
    float u = 1.0f - t;
    return 1.0f - u * u * u;
}

}  // namespace

// ---- UiView -----------------------------------------------------------------------------

CanvasGroup& UiView::Group() {
    // Adds the group on first need, so Apply can rely on having one.
    auto* g = sceneObject().GetComponent<CanvasGroup>();
    return g != nullptr ? *g : *sceneObject().AddComponent<CanvasGroup>();
}

void UiView::CaptureRest() {
    // Only the first call counts. Capturing again during an animation would take a shrunken or
    // displaced pose as the rest pose, and the view would drift with each show.
    if (haveRest_)
        return;
    haveRest_ = true;
    if (auto* rt = sceneObject().GetComponent<UiRect>())
        restPosition_ = rt->anchoredPosition();
    restScale_ = sceneObject().transform().localScale();
}

void UiView::Apply() {
    float e = EaseOut(progress_);
    CanvasGroup& g = Group();
    // Without a transition there is no partial alpha: anything above 0 is opaque.
    g.alpha = transition == Transition::None ? (progress_ > 0 ? 1.0f : 0.0f) : e;
    // Only a fully shown view takes input; a view on its way out lets clicks through.
    g.interactable = target_ > 0.5f;
    // Both flags follow the target rather than the progress, so they switch as soon as Show or
    // Hide applies, not when the animation ends.
    g.blocksRaycasts = target_ > 0.5f;
    Vector3 scale = restScale_;
    Vector2 offset;
    auto* rt = sceneObject().GetComponent<UiRect>();
    // Slide distance for a rectangle that has no canvas to measure.
    Vector2 span(1280, 720);
    if (rt != nullptr) {
        if (Canvas* c = rt->canvas())
            span = c->size();
    }
    switch (transition) {
        case Transition::Pop:
            // Grows from 80% of the rest scale; halfway through, e is 0.875 and the factor 0.975.
            scale = restScale_ * (0.8f + 0.2f * e);
            break;
        case Transition::SlideFromTop:
            // Starts one canvas height away from rest. On a height of 720, half progress leaves
            // 720 * 0.125 = 90 units to go.
            offset = Vector2(0, span.y * (1 - e));
            break;
        case Transition::SlideFromBottom:
            offset = Vector2(0, -span.y * (1 - e));
            break;
        case Transition::SlideFromLeft:
            offset = Vector2(-span.x * (1 - e), 0);
            break;
        case Transition::SlideFromRight:
            offset = Vector2(span.x * (1 - e), 0);
            break;
        case Transition::Fade:
        case Transition::None:
            break;
    }
    // Written for every transition, so a view that no longer pops goes back to its rest scale.
    sceneObject().transform().SetLocalScale(scale);
    if (rt != nullptr)
        rt->SetAnchoredPosition(restPosition_ + offset);
}

// A view that is active when it wakes without being told otherwise counts as shown.
UiView::UiView() {
    ++gViewsChanged;
}

UiView::~UiView() {
    ++gViewsChanged;
}

void UiView::OnDestroy() {
    ++gViewsChanged;
}

void UiView::OnCreate() {
    ++gViewsChanged;  // named by now
    // An earlier Show or Hide has already chosen the state, which must survive. Otherwise only the
    // numbers are set; the object keeps the alpha and pose it was built with.
    if (!touched_) {
        progress_ = 1.0f;
        target_ = 1.0f;
    }
}

void UiView::Show() {
    // Set before the object is activated, so an OnCreate that runs after this point keeps the
    // values chosen here.
    touched_ = true;
    CaptureRest();
    target_ = 1.0f;
    // Only an inactive object starts from 0. One still hiding keeps its progress: turned round at
    // 0.4 with a duration of 0.25, it needs another 0.15 seconds.
    if (!sceneObject().activeSelf()) {
        progress_ = 0.0f;
        sceneObject().SetActive(true);
    }
    animating_ = progress_ < 1.0f;
    if (transition == Transition::None || duration <= 0) {
        progress_ = 1.0f;
        animating_ = false;
    }
    Apply();
    // Also reached when the view was already fully shown, so listeners can hear onShown again
    // without a hide in between.
    if (!animating_)
        onShown.Invoke();
}

void UiView::Hide() {
    touched_ = true;
    // An object that is already inactive raises no onHidden.
    if (!sceneObject().activeSelf())
        return;
    CaptureRest();
    target_ = 0.0f;
    animating_ = true;
    if (transition == Transition::None || duration <= 0)
        progress_ = 0.0f;
    Apply();
    // Finishes at once without a transition or duration, and also when Show is followed by Hide
    // before any Update has raised the progress.
    if (progress_ <= 0.0f) {
        animating_ = false;
        sceneObject().SetActive(false);
        onHidden.Invoke();
    }
}

void UiView::Update() {
    if (!animating_)
        return;
    // Unscaled: pause menus animate while the time scale is 0.
    float step = duration > 0 ? Time::unscaledDeltaTime() / duration : 1.0f;
    // Clamping lands exactly on the target, which the equality test below depends on. With a
    // duration of 0.25 and frames of 0.02 seconds the step is 0.08, and the 13th update reaches 1.
    progress_ = target_ > progress_ ? std::min(target_, progress_ + step)
                                    : std::max(target_, progress_ - step);
    Apply();
    if (progress_ == target_) {
        // Cleared before the events, so a listener that calls Show or Hide can start a new
        // animation that nothing here cancels.
        animating_ = false;
        if (target_ > 0.5f) {
            onShown.Invoke();
        } else {
            // Deactivated before the event, so a listener that shows the view again is not undone.
            sceneObject().SetActive(false);
            onHidden.Invoke();
        }
    }
}

// ---- UiViewManager ----------------------------------------------------------------------

UiView* UiViewManager::FindView(std::string_view category, std::string_view name) {
    if (!Engine::HasCurrent())
        return nullptr;
    const Engine& engine = Engine::Current();
    ViewCache& cache = Views();
    if (cache.engine != &engine || cache.changes != gViewsChanged) {
        cache.views.clear();
        cache.engine = &engine;
        cache.changes = gViewsChanged;
    }
    auto byCategory = cache.views.find(category);
    if (byCategory == cache.views.end())
        byCategory =
            cache.views.emplace(std::string(category), decltype(byCategory->second){}).first;
    auto entry = byCategory->second.find(name);
    if (entry != byCategory->second.end()) {
        UiView* v = entry->second.view.get();
        // Category and name are public and may have changed since, so a remembered view is checked
        // again; a destroyed or renamed one falls through to the search.
        if (!entry->second.found ||
            (v != nullptr && v->category == category && v->viewName == name))
            return v;
    }
    // Hidden views are inactive, so they are looked for among all objects (once, until views
    // come or go).
    UiView* found = nullptr;
    engine.ForEachObject([&](SceneObject& go) {
        if (auto* v = go.GetComponent<UiView>();
            v != nullptr && v->category == category && v->viewName == name)
            found = v;
        return found == nullptr;
    });
    // Misses are stored too, which spares repeated walks over all objects. A view renamed to a
    // name remembered as missing is not found until some view comes or goes.
    byCategory->second[std::string(name)] = {Ref<UiView>(found), found != nullptr};
    return found;
}

bool UiViewManager::ShowView(std::string_view category, std::string_view name) {
    UiView* v = FindView(category, name);
    if (v != nullptr)
        v->Show();
    return v != nullptr;
}

bool UiViewManager::HideView(std::string_view category, std::string_view name) {
    UiView* v = FindView(category, name);
    if (v != nullptr)
        v->Hide();
    return v != nullptr;
}

bool UiViewManager::IsViewVisible(std::string_view category, std::string_view name) {
    UiView* v = FindView(category, name);
    // An inactive parent also makes a view invisible. A view being hidden counts as invisible from
    // the moment Hide is called.
    return v != nullptr && v->sceneObject().activeInHierarchy() && v->visible();
}

void UiViewManager::StopLoopAnimation(AnimatedButton& button) {
    button.StopLoopAnimation();
}

// ---- AnimatedButton ---------------------------------------------------------------------

void AnimatedButton::CaptureRest() {
    if (haveRest_)
        return;
    haveRest_ = true;
    restScale_ = sceneObject().transform().localScale();
    if (auto* rt = sceneObject().GetComponent<UiRect>())
        restPosition_ = rt->anchoredPosition();
}

void AnimatedButton::Start() {
    CaptureRest();
    if (loopOnStart)
        StartLoopAnimation();
}

void AnimatedButton::StartLoopAnimation() {
    // Callers may start the loop before Start has run, so the rest pose is secured here as well.
    CaptureRest();
    looping_ = true;
}

void AnimatedButton::StopLoopAnimation() {
    if (!looping_)
        return;
    looping_ = false;
    phase_ = 0.0f;
    sceneObject().transform().SetLocalScale(restScale_);
    sceneObject().transform().SetLocalEulerAngles(Vector3::zero());
    // Only the bounce moves the button; after the other loops its position is left alone.
    if (auto* rt = sceneObject().GetComponent<UiRect>(); rt != nullptr && loop == Loop::Bounce)
        rt->SetAnchoredPosition(restPosition_);
}

void AnimatedButton::AfterUpdate() {
    Button::AfterUpdate();
    // Until a rest pose is captured, scaling would be based on the default of one.
    if (!haveRest_)
        return;
    float k = pressed() ? pressScale : 1.0f;
    if (!looping_) {
        sceneObject().transform().SetLocalScale(restScale_ * k);
        return;
    }
    // The remainder keeps the phase below 1 however long the loop runs; a period of 0 or less
    // freezes it.
    if (loopPeriod > 0)
        phase_ = std::fmod(phase_ + Time::unscaledDeltaTime() / loopPeriod, 1.0f);
    float wave = std::sin(2.0f * Math::PI * phase_);
    switch (loop) {
        case Loop::Pulse:
            // With the default amount of 0.06 the size swings between 0.94 and 1.06 of rest, times
            // the press scale while held.
            sceneObject().transform().SetLocalScale(restScale_ * (k * (1.0f + loopAmount * wave)));
            break;
        case Loop::Wiggle:
            sceneObject().transform().SetLocalScale(restScale_ * k);
            sceneObject().transform().SetLocalEulerAngles(
                Vector3(0, 0, 100.0f * loopAmount * wave));
            break;
        case Loop::Bounce:
            sceneObject().transform().SetLocalScale(restScale_ * k);
            // The absolute value gives two hops per period, each up to 6 units at the default
            // amount.
            if (auto* rt = sceneObject().GetComponent<UiRect>())
                rt->SetAnchoredPosition(restPosition_ +
                                        Vector2(0, 100.0f * loopAmount * std::fabs(wave)));
            break;
    }
}

}  // namespace gpr

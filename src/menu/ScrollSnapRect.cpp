/*
 * Lays the children of a scroll view's content out as pages along one axis and keeps, for each,
 * the content position that shows it. Start jumps to the stored car's page and wires the buttons.
 * After that a button or the end of a drag picks a page, LerpToPage stores it and sets the target,
 * and Update moves the content there over the next frames. These steps share _pagePositions, so it
 * has to be filled before a page can be shown.
 */
#include "menu/ScrollSnapRect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/base/Log.h"
#include "platform/math/Math.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiRect.h"
#include "save/PrefKeys.h"

namespace gpr {

Vector2 ScrollSnapRect::ContentPosition() const {
    return _container ? _container->anchoredPosition() : Vector2::zero();
}

void ScrollSnapRect::SetContentPosition(const Vector2& p) {
    if (_container)
        _container->SetAnchoredPosition(p);
}

void ScrollSnapRect::Start() {
    _scrollRectComponent = sceneObject().GetComponent<ScrollView>();
    _scrollRectRect = sceneObject().GetComponent<UiRect>();
    if (_scrollRectComponent)
        _container = _scrollRectComponent->content;
    _pageCount = _container ? _container->transform().childCount() : 0;

    const bool h = _scrollRectComponent && _scrollRectComponent->horizontal;
    const bool v = _scrollRectComponent && _scrollRectComponent->vertical;
    if (h && !v) {
        _horizontal = true;
    } else if (v && !h) {
        _horizontal = false;
    } else {
        Log::Warning(
            "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
        _horizontal = true;
    }

    _lerp = false;
    startingPage = save::keys::CarID.Get();
    // The order matters: SetPage reads the positions made here, and InitPageSelection resets the
    // index that SetPageSelection compares with.
    SetPagePositions();
    // Jumps without storing. A stored 7 with three pages shows page 2 and stays 7 in the store
    // until the next page change.
    SetPage(startingPage);
    InitPageSelection();
    if (_showPageSelection && _pageCount > 0)
        SetPageSelection(_currentPage);

    Ref<ScrollSnapRect> self(this);
    if (nextButton) {
        if (auto* b = nextButton->GetComponent<Button>())
            b->onClick.AddListener([self] {
                if (self)
                    self->NextScreen();
            });
    }
    if (prevButton) {
        if (auto* b = prevButton->GetComponent<Button>())
            b->onClick.AddListener([self] {
                if (self)
                    self->PreviousScreen();
            });
    }
}

// With three pages 800 wide the content is 2400 wide, the pages sit at x = -800, 0 and 800, and
// the content targets are 800, 0 and -800. Vertical pages run towards lower y, so their targets
// rise instead.
void ScrollSnapRect::SetPagePositions() {
    _pagePositions.clear();
    if (!_container || !_scrollRectRect)
        return;
    const Vector2 size = _scrollRectRect->size();
    const int w = static_cast<int>(size.x);
    const int h = static_cast<int>(size.y);
    int contentW = 0;
    int contentH = 0;
    if (_horizontal) {
        contentW = w * _pageCount;
        _fastSwipeThresholdMaxLimit = w;
    } else {
        contentH = h * _pageCount;
        _fastSwipeThresholdMaxLimit = h;
    }
    _container->SetSizeDelta({static_cast<float>(contentW), static_cast<float>(contentH)});
    SetContentPosition({static_cast<float>(contentW / 2), static_cast<float>(contentH / 2)});
    Transform& content = _container->transform();
    for (int i = 0; i < _pageCount; ++i) {
        Vector2 at = _horizontal ? Vector2(static_cast<float>(i * w - contentW / 2 + w / 2), 0.0f)
                                 : Vector2(0.0f, -static_cast<float>(i * h - contentH / 2 + h / 2));
        if (auto* page = content.GetChild(i)->sceneObject().GetComponent<UiRect>())
            page->SetAnchoredPosition(at);
        // Added even when the child has no UiRect, so that an index here stays the page number.
        // The sign is flipped because the content moves against a page's offset to show it.
        _pagePositions.push_back(-at);
    }
}

void ScrollSnapRect::SetPage(int page) {
    // No pages: nothing to show (and never page -1).
    if (_pageCount <= 0 || _pagePositions.empty())
        return;
    page = std::clamp(page, 0, _pageCount - 1);
    SetContentPosition(_pagePositions[static_cast<size_t>(page)]);
    _currentPage = page;
}

// _currentPage changes at once, not on arrival, so two quick NextScreen calls move two pages. At
// either end the clamp makes the call snap to the same page again.
void ScrollSnapRect::LerpToPage(int page) {
    if (_pageCount <= 0 || _pagePositions.empty())
        return;
    page = std::clamp(page, 0, _pageCount - 1);
    _lerpTo = _pagePositions[static_cast<size_t>(page)];
    _currentPage = page;
    _lerp = true;
    save::keys::CarID.Set(page);
}

void ScrollSnapRect::NextScreen() {
    LerpToPage(_currentPage + 1);
}

void ScrollSnapRect::PreviousScreen() {
    LerpToPage(_currentPage - 1);
}

int ScrollSnapRect::GetNearestPage() const {
    const Vector2 at = ContentPosition();
    float best = std::numeric_limits<float>::max();
    int nearest = _currentPage;
    for (size_t i = 0; i < _pagePositions.size(); ++i) {
        float d = (_pagePositions[i] - at).sqrMagnitude();
        if (d < best) {
            best = d;
            nearest = static_cast<int>(i);
        }
    }
    return nearest;
}

void ScrollSnapRect::Update() {
    if (_lerp) {
        // Each frame covers a share of the remaining way, 0.2 of it at a rate of 10 and a frame of
        // 0.02 s, so the motion slows near the page. The cap at 1 keeps a long frame from
        // overshooting.
        const float t = std::min(decelerationRate * Time::deltaTime(), 1.0f);
        const Vector2 from = ContentPosition();
        Vector2 p = from + (_lerpTo - from) * t;
        SetContentPosition(p);
        // 0.25 is the square of half a unit: from there the content is put exactly on the page, as
        // ever smaller steps would drag on.
        if ((p - _lerpTo).sqrMagnitude() < 0.25f) {
            SetContentPosition(_lerpTo);
            _lerp = false;
            if (_scrollRectComponent)
                _scrollRectComponent->StopMovement();
        }
        if (_showPageSelection)
            SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::InitPageSelection() {
    _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
    if (!_showPageSelection)
        return;
    if (!pageSelectionIcons || pageSelectionIcons->transform().childCount() != _pageCount) {
        Log::Warning("Different count of pages and selection icons - will not show page selection");
        _showPageSelection = false;
        return;
    }
    _previousPageSelectionIndex = -1;
    _pageSelectionImages.clear();
    for (int i = 0; i < pageSelectionIcons->transform().childCount(); ++i) {
        Image* image =
            pageSelectionIcons->transform().GetChild(i)->sceneObject().GetComponent<Image>();
        if (image == nullptr)
            Log::Warning("Page selection icon at position " + std::to_string(i) +
                         " is missing Image component");
        // A missing image still takes an entry, so the later icons keep their page's index.
        _pageSelectionImages.emplace_back(image);
    }
}

// Swaps only the icon left and the icon entered. The early return makes it cheap to call on every
// frame of a snap or drag.
void ScrollSnapRect::SetPageSelection(int page) {
    if (page == _previousPageSelectionIndex)
        return;
    auto imageAt = [&](int i) -> Image* {
        return i >= 0 && i < static_cast<int>(_pageSelectionImages.size())
                   ? _pageSelectionImages[static_cast<size_t>(i)].get()
                   : nullptr;
    };
    // An icon without an image is skipped.
    if (Image* previous = imageAt(_previousPageSelectionIndex)) {
        previous->sprite = unselectedPage;
        previous->SetNativeSize();
    }
    if (Image* current = imageAt(page)) {
        current->sprite = selectedPage;
        current->SetNativeSize();
    }
    _previousPageSelectionIndex = page;
}

// Stops a running snap, which would pull against the pointer. The start point is taken by the
// first OnDrag, which finds _dragging false.
void ScrollSnapRect::OnBeginDrag(PointerEventData& /*e*/) {
    _dragging = false;
    _lerp = false;
}

void ScrollSnapRect::OnDrag(PointerEventData& /*e*/) {
    if (!_dragging) {
        _dragging = true;
        _timeStamp = Time::unscaledTime();
        _startPosition = ContentPosition();
    } else if (_showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void ScrollSnapRect::OnEndDrag(PointerEventData& /*e*/) {
    const Vector2 at = ContentPosition();
    // Positive means towards the next page on both axes, hence the flipped sign for y.
    const float difference = _horizontal ? _startPosition.x - at.x : -(_startPosition.y - at.y);
    const float held = Time::unscaledTime() - _timeStamp;
    const float size = std::fabs(difference);
    // A flick changes the page even while the old one is still nearest. With pages 800 wide and
    // the default thresholds, 150 units towards page 2 in 0.2 s from page 1 go to page 2; the same
    // move in 0.5 s snaps back to page 1.
    if (held < fastSwipeThresholdTime && size > static_cast<float>(fastSwipeThresholdDistance) &&
        size < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
        if (difference > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    _dragging = false;
}

}  // namespace gpr

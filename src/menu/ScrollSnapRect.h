// The menu's paged car chooser: a scroll view whose pages (one per car) snap into place after
// a drag or a button click, with optional previous/next buttons and page icons. It opens on
// the stored "CarID" without motion and stores every page change as "CarID".
#pragma once

#include <memory>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiEvents.h"

namespace gpr {

class Image;
class UiRect;
class ScrollView;
class Sprite;
class Transform;

class ScrollSnapRect : public Component,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
  public:
    int startingPage = 0;                    // replaced at start by "CarID"
    float fastSwipeThresholdTime = 0.3f;     // unscaled seconds
    int fastSwipeThresholdDistance = 100;    // UI units
    float decelerationRate = 10.0f;          // speed of the snap
    Ref<SceneObject> prevButton;             // optional
    Ref<SceneObject> nextButton;             // optional
    std::shared_ptr<Sprite> unselectedPage;  // icon of the pages not shown
    std::shared_ptr<Sprite> selectedPage;    // icon of the page shown
    Ref<SceneObject> pageSelectionIcons;     // one child per page

    void Start() override;
    void Update() override;
    void NextScreen();
    void PreviousScreen();
    // Snaps to page p (held inside the pages) and stores it, as a page change does.
    void GoToPage(int p) { LerpToPage(p); }
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    int currentPage() const { return _currentPage; }
    int pageCount() const { return _pageCount; }
    bool lerping() const { return _lerp; }
    bool showingPageSelection() const { return _showPageSelection; }
    int selectedPageIcon() const { return _previousPageSelectionIndex; }
    const std::vector<Vector2>& pagePositions() const { return _pagePositions; }
    // The page nearest to the content's position; ties go to the lower index.
    int GetNearestPage() const;

  private:
    void SetPagePositions();
    void SetPage(int page);
    void LerpToPage(int page);
    void InitPageSelection();
    void SetPageSelection(int page);
    Vector2 ContentPosition() const;
    void SetContentPosition(const Vector2& p);

    int _fastSwipeThresholdMaxLimit = 0;
    Ref<ScrollView> _scrollRectComponent;
    Ref<UiRect> _scrollRectRect;
    Ref<UiRect> _container;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    bool _lerp = false;
    Vector2 _lerpTo;
    std::vector<Vector2> _pagePositions;
    bool _dragging = false;
    float _timeStamp = 0.0f;
    Vector2 _startPosition;
    bool _showPageSelection = false;
    int _previousPageSelectionIndex = -1;
    std::vector<Ref<Image>> _pageSelectionImages;
};

}  // namespace gpr

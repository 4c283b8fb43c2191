/*
 * Checks that views are found by category and name, animate in and out while the time scale is
 * zero, and that a button's idle loop can be stopped. Each test builds widgets under the fixture's
 * canvas, acts through UiViewManager or on the view itself, then steps the engine in frames of
 * 1/60 s and reads the resulting state. The time scale is shared static state, so the tests that
 * set it to zero end by setting it back to one.
 */
#include <vector>

#include "UiTestFixture.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiViewManager.h"

namespace gpr {
namespace {

class UiViewManagerTest : public UiTest {
  protected:
    // The view is returned inactive, so a test sees it become active only through a show. The
    // scene object owns the component: the pointer is dead once that object is destroyed.
    UiView* MakeView(const char* category, const char* name, UiView::Transition t) {
        UiRect* rt = CreateUiObject(name, root());
        rt->Stretch();
        rt->sceneObject().AddComponent<Image>();
        auto* v = rt->sceneObject().AddComponent<UiView>();
        v->category = category;
        v->viewName = name;
        v->transition = t;
        rt->sceneObject().SetActive(false);
        return v;
    }
};

TEST_F(UiViewManagerTest, ViewsShowAndHideWithAnimationWhileTheTimeScaleIsZero) {
    for (auto t :
         {UiView::Transition::Pop, UiView::Transition::Fade, UiView::Transition::SlideFromTop}) {
        UiView* view = MakeView("General", "CrashedUi", t);
        Frame();
        Time::SetTimeScale(0.0f);  // paused
        ASSERT_TRUE(UiViewManager::ShowView("General", "CrashedUi"));
        EXPECT_TRUE(view->sceneObject().activeSelf());
        // MakeView adds no CanvasGroup, so one found here was supplied by the view's own code.
        auto* group = view->sceneObject().GetComponent<CanvasGroup>();
        ASSERT_NE(group, nullptr);
        std::vector<float> alphas;
        int frames = 0;
        // The cap of 100 keeps an animation that never ends from hanging the test; the count then
        // fails the check against 15.
        while (view->animating() && frames < 100) {
            Frame();
            ++frames;
            alphas.push_back(group->alpha);
        }
        // 0.25 s at 60 frames per second, on the unscaled clock.
        EXPECT_NEAR(frames, 15, 2) << static_cast<int>(t);
        // Sorted means the alpha never drops while showing, though equal neighbours pass.
        EXPECT_TRUE(std::is_sorted(alphas.begin(), alphas.end()));
        EXPECT_LT(alphas.front(), 0.5f);
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
        EXPECT_TRUE(UiViewManager::IsViewVisible("General", "CrashedUi"));
        EXPECT_EQ(view->transform().localScale(), Vector3::one());
        EXPECT_EQ(view->sceneObject().GetComponent<UiRect>()->anchoredPosition(), Vector2::zero());

        ASSERT_TRUE(UiViewManager::HideView("General", "CrashedUi"));
        EXPECT_TRUE(view->sceneObject().activeSelf()) << "still animating out";
        EXPECT_FALSE(group->blocksRaycasts) << "a closing view lets input through";
        frames = 0;
        // Hiding deactivates the object only when the animation is over, so activeSelf marks its
        // end.
        while (view->sceneObject().activeSelf() && frames < 100) {
            Frame();
            ++frames;
        }
        EXPECT_NEAR(frames, 15, 2);
        EXPECT_FALSE(UiViewManager::IsViewVisible("General", "CrashedUi"));
        Time::SetTimeScale(1.0f);
        // The next pass reuses the same category and name, and a look-up returns the earlier view
        // while both exist.
        DestroyNow(&view->sceneObject());
    }
}

// "SettingMenu" exists in two categories, so a look-up that ignored the category would return the
// wrong view or show it.
TEST_F(UiViewManagerTest, ViewsAreFoundByCategoryAndName) {
    UiView* settings = MakeView("General", "SettingMenu", UiView::Transition::Pop);
    UiView* backdrop = MakeView("VehicleSelect", "BuyBlackWindow", UiView::Transition::Fade);
    UiView* other = MakeView("VehicleSelect", "SettingMenu", UiView::Transition::Fade);
    EXPECT_EQ(UiViewManager::FindView("General", "SettingMenu"), settings);
    EXPECT_EQ(UiViewManager::FindView("VehicleSelect", "BuyBlackWindow"), backdrop);
    EXPECT_EQ(UiViewManager::FindView("VehicleSelect", "SettingMenu"), other);
    EXPECT_EQ(UiViewManager::FindView("General", "Nope"), nullptr);
    EXPECT_FALSE(UiViewManager::ShowView("General", "Nope"));
    EXPECT_TRUE(UiViewManager::ShowView("General", "SettingMenu"));
    EXPECT_FALSE(other->sceneObject().activeSelf());
    // A hide while showing turns round; a show while hiding turns round again.
    Frame();
    Frame();
    // Two frames are about 0.033 s of the 0.25 s animation, so progress lies strictly between its
    // ends.
    float midway = settings->progress();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    settings->Hide();
    Frame();
    EXPECT_LT(settings->progress(), midway);
    settings->Show();
    // Thirty frames are 0.5 s, twice a full animation, enough to finish from wherever the hide had
    // got to.
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_EQ(settings->progress(), 1.0f);
}

// Look-ups are remembered, and follow views that come and go.
TEST_F(UiViewManagerTest, LookUpsFollowViewsThatComeAndGo) {
    // Asking before the view exists matters: a remembered miss must not hide the view created
    // next.
    EXPECT_EQ(UiViewManager::FindView("General", "Late"), nullptr);
    UiView* late = MakeView("General", "Late", UiView::Transition::Pop);
    EXPECT_EQ(UiViewManager::FindView("General", "Late"), late);
    UiView* second = MakeView("General", "Late", UiView::Transition::Pop);
    EXPECT_EQ(UiViewManager::FindView("General", "Late"), late);  // the first one still
    DestroyNow(&late->sceneObject());
    EXPECT_EQ(UiViewManager::FindView("General", "Late"), second);
    DestroyNow(&second->sceneObject());
    EXPECT_EQ(UiViewManager::FindView("General", "Late"), nullptr);
}

// Built without MakeView, which would deactivate it. The category is left unset, and the view is
// still found under "General".
TEST_F(UiViewManagerTest, ViewsThatStartActiveCountAsShown) {
    UiRect* rt = CreateUiObject("CarMenu", root());
    auto* v = rt->sceneObject().AddComponent<UiView>();
    v->viewName = "CarMenu";
    Frame();
    EXPECT_TRUE(UiViewManager::IsViewVisible("General", "CarMenu"));
    UiViewManager::HideView("General", "CarMenu");
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FALSE(rt->sceneObject().activeSelf());
}

TEST_F(UiViewManagerTest, AButtonsIdleLoopPlaysInUnscaledTimeUntilStopped) {
    UiRect* rt = Widget("Level4", root(), {0.5f, 0.5f}, {0, 0}, {120, 120});
    rt->sceneObject().AddComponent<Image>();
    auto* b = rt->sceneObject().AddComponent<AnimatedButton>();
    Time::SetTimeScale(0.0f);
    std::vector<float> scales;
    for (int i = 0; i < 72; ++i) {  // one period of 1.2 s
        Frame();
        scales.push_back(rt->transform().localScale().x);
    }
    EXPECT_TRUE(b->loopAnimating());
    // The samples span a whole period, so they include both extremes; the tolerance covers a peak
    // that falls between two frames.
    auto [lo, hi] = std::minmax_element(scales.begin(), scales.end());
    EXPECT_NEAR(*hi, 1.06f, 0.01f);
    EXPECT_NEAR(*lo, 0.94f, 0.01f);
    UiViewManager::StopLoopAnimation(*b);
    UiViewManager::StopLoopAnimation(*b);  // every frame, as the level buttons do
    for (int i = 0; i < 30; ++i) {
        Frame();
        // Checked on each frame, so the scale must be back at 1 by the first frame after the stop
        // and the loop must not resume.
        EXPECT_FLOAT_EQ(rt->transform().localScale().x, 1.0f);
    }
    EXPECT_FALSE(b->loopAnimating());
    Time::SetTimeScale(1.0f);
}

}  // namespace
}  // namespace gpr

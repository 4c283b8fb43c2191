/*
 * Tests a chooser that pages sideways: the page it opens on, the page a drag or a button aims at,
 * the motion towards it, and the storing of that page as CarID. MakeChooser builds the objects,
 * and the first frame afterwards sets the chooser up, so a stored page has to be written before
 * that. The drag events carry no movement; the test shifts the content itself between them. Loops
 * over cases remove the chooser and its icons before building the next one.
 */
#include "menu/ScrollSnapRect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "MenuFixture.h"
#include "platform/base/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSprites.h"
#include "save/PrefKeys.h"

namespace gpr::testing {
namespace {

// Pages 400 units wide: page i sits at content x = 800 - 400 i with five pages.
class ScrollSnapRectTest : public MenuTest {
  protected:
    struct Options {
        int pages = 5;
        int icons = 5;  // page icons; -1: no icon parent
        // Index of the one icon left without an Image; -1 matches none.
        int iconWithoutImage = -1;
        bool vertical = false;  // also vertical: a confusing direction setting
    };
    // Places the pages on top of each other at the centre; spreading them 400 units apart is left
    // to the component under test. Icons hang under the canvas, not under the chooser.
    ScrollSnapRect* MakeChooser(const Options& o) {
        UiRect* rt = CreateUiObject("Chooser", *canvas);
        rt->Place({0.5f, 0.5f}, {0, 0}, {400, 100});
        UiRect* content = CreateUiObject("Pages", rt->sceneObject());
        content->Place({0.5f, 0.5f}, {0, 0}, {400, 100});
        for (int i = 0; i < o.pages; ++i)
            CreateUiObject("Page" + std::to_string(i), content->sceneObject())
                ->Place({0.5f, 0.5f}, {0, 0}, {400, 100});
        auto* scroll = rt->sceneObject().AddComponent<ScrollView>();
        scroll->content = content;
        scroll->vertical = o.vertical;
        // With inertia off, the snap is the only thing that moves the content after a drag.
        scroll->inertia = false;
        auto* snap = rt->sceneObject().AddComponent<ScrollSnapRect>();
        if (o.icons >= 0) {
            SceneObject& icons = Ui("Icons");
            for (int i = 0; i < o.icons; ++i) {
                SceneObject& icon = Ui("Icon" + std::to_string(i), &icons);
                if (i != o.iconWithoutImage)
                    icon.AddComponent<Image>();
            }
            snap->pageSelectionIcons = &icons;
        }
        snap->unselectedPage = UiSprites::Circle(16);
        snap->selectedPage = UiSprites::Circle(24);
        // The local variable hides the member of the same name, so without this-> the member would
        // stay null.
        this->content = content;
        return snap;
    }
    float ContentX() const { return content->anchoredPosition().x; }
    Image* IconImage(int i) {
        return SceneObject::Find("Icon" + std::to_string(i))->GetComponent<Image>();
    }

    UiRect* content = nullptr;
};

// Stored pages are clamped to the range: 9 opens page 4 at x = 800 - 1600 = -800, and -3 opens
// page 0, as does an absent value. Opening must not write the clamped page back, so 9 stays
// stored.
TEST_F(ScrollSnapRectTest, OpensOnTheStoredPageWithoutMotionAndLeavesTheStoredValue) {
    struct Case {
        std::optional<int> stored;
        int page;
    };
    for (const Case& c : {Case{2, 2}, Case{9, 4}, Case{std::nullopt, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.stored.value_or(-100));
        Prefs::SetStore(MakeMemoryPrefsStore());
        if (c.stored)
            save::keys::CarID.Set(*c.stored);
        ScrollSnapRect* snap = MakeChooser({});
        Frames();
        EXPECT_EQ(snap->currentPage(), c.page);
        EXPECT_FALSE(snap->lerping());
        EXPECT_FLOAT_EQ(ContentX(), 800.0f - 400.0f * static_cast<float>(c.page));
        EXPECT_EQ(snap->selectedPageIcon(), c.page);
        EXPECT_EQ(IconImage(c.page)->sprite, snap->selectedPage);
        EXPECT_EQ(save::keys::CarID.Exists(), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(save::keys::CarID.Get(), *c.stored);
        }
        // Destroying the chooser leaves the icons in place, and leftovers would confuse the lookup
        // by name in the next case.
        DestroyNow(&snap->sceneObject());
        DestroyNow(SceneObject::Find("Icons"));
    }
}

TEST_F(ScrollSnapRectTest, ADragEndsOnTheNextPageOnlyForAQuickShortSwipe) {
    struct Case {
        float moved;  // content units the drag moved the content (positive: to the right)
        int frames;   // frames between the first drag event and its end (1/60 s each)
        int page;     // page aimed at, starting from page 2
    };
    // Page 2 starts at x = 0. In 5 frames (about 0.08 s) 101 units count as a swipe to page 1,
    // while 100 do not. Otherwise the nearest page wins: 150 units in 30 frames (0.5 s) stay on
    // page 2, being 150 from it and 250 from page 1. Moving 650 is too long for a swipe and lands
    // on page 0, 150 away.
    for (const Case& c :
         {Case{150, 5, 1}, Case{-150, 5, 3}, Case{150, 30, 2}, Case{650, 5, 0}, Case{400, 5, 1},
          Case{-400, 5, 3}, Case{100, 5, 2}, Case{101, 5, 1}, Case{90, 5, 2}, Case{-650, 30, 4}}) {
        SCOPED_TRACE("moved " + std::to_string(c.moved) + " in " + std::to_string(c.frames));
        Prefs::SetStore(MakeMemoryPrefsStore());
        save::keys::CarID.Set(2);
        ScrollSnapRect* snap = MakeChooser({});
        Frames();
        PointerEventData e;
        snap->OnBeginDrag(e);
        snap->OnDrag(e);
        content->SetAnchoredPosition({ContentX() + c.moved, 0});
        Frames(c.frames);
        snap->OnDrag(e);
        snap->OnEndDrag(e);
        EXPECT_EQ(snap->currentPage(), c.page);
        EXPECT_TRUE(snap->lerping());
        // The page aimed at is stored when the drag ends, while the content is still moving.
        EXPECT_EQ(save::keys::CarID.Get(), c.page);
        Frames(120);
        EXPECT_FALSE(snap->lerping());
        // Exact equality on purpose: the snap has to finish on the page's position, not merely
        // close to it.
        EXPECT_EQ(ContentX(), 800.0f - 400.0f * static_cast<float>(c.page));
        EXPECT_EQ(snap->selectedPageIcon(), c.page);
        DestroyNow(&snap->sceneObject());
        DestroyNow(SceneObject::Find("Icons"));
    }
}

TEST_F(ScrollSnapRectTest, ButtonsAtTheEndsStayAndStillStoreThePage) {
    save::keys::CarID.Set(4);
    ScrollSnapRect* snap = MakeChooser({});
    Frames();
    snap->NextScreen();
    EXPECT_EQ(snap->currentPage(), 4);
    EXPECT_EQ(save::keys::CarID.Get(), 4);
    save::keys::CarID.Set(0);
    Frames(60);
    // Four presses are enough to get from page 4 to page 0, so the further ones test that paging
    // stops there.
    for (int i = 0; i < 6; ++i)
        snap->PreviousScreen();
    EXPECT_EQ(save::keys::CarID.Get(), 0);
    snap->PreviousScreen();
    EXPECT_EQ(snap->currentPage(), 0);
    EXPECT_EQ(save::keys::CarID.Get(), 0);
}

TEST_F(ScrollSnapRectTest, NearestPageTiesGoToTheLowerIndex) {
    save::keys::CarID.Set(2);
    ScrollSnapRect* snap = MakeChooser({});
    Frames();
    content->SetAnchoredPosition({200, 0});  // exactly between pages 1 and 2
    EXPECT_EQ(snap->GetNearestPage(), 1);
    // One unit decides: at 201 page 1 is 199 away and page 2 is 201 away; at 199 it is the
    // reverse.
    content->SetAnchoredPosition({201, 0});
    EXPECT_EQ(snap->GetNearestPage(), 1);
    content->SetAnchoredPosition({199, 0});
    EXPECT_EQ(snap->GetNearestPage(), 2);
}

TEST_F(ScrollSnapRectTest, TheSnapRunsInScaledTime) {
    ScrollSnapRect* snap = MakeChooser({});
    Frames();
    // Frames still pass at scale 0, but the content must wait at 800 with the snap pending until
    // the scale returns.
    Time::SetTimeScale(0.0f);
    snap->NextScreen();
    Frames(30);
    EXPECT_EQ(ContentX(), 800.0f);
    EXPECT_TRUE(snap->lerping());
    Time::SetTimeScale(1.0f);
    Frames(120);
    EXPECT_EQ(ContentX(), 400.0f);
    EXPECT_FALSE(snap->lerping());
}

TEST_F(ScrollSnapRectTest, NoPagesMeansNoPagingAndNoStoredCar) {
    ScrollSnapRect* snap = MakeChooser({.pages = 0, .icons = 0});
    Frames();
    snap->NextScreen();
    snap->PreviousScreen();
    PointerEventData e;
    snap->OnBeginDrag(e);
    snap->OnDrag(e);
    snap->OnEndDrag(e);
    Frames(5);
    EXPECT_EQ(snap->pageCount(), 0);
    EXPECT_FALSE(snap->lerping());
    EXPECT_FALSE(save::keys::CarID.Exists());
}

TEST_F(ScrollSnapRectTest, IconProblemsAreWarnedAndPagingGoesOn) {
    struct Case {
        Options options;
        const char* warning;
        bool icons;
    };
    // A wrong icon count or no icon parent turns the page icons off altogether. A single icon
    // without an Image, or the vertical setting, is warned about but leaves them on.
    for (const Case& c : {
             Case{{.pages = 5, .icons = 4}, "Different count of pages and selection icons", false},
             Case{{.pages = 5, .icons = -1}, "Different count of pages and selection icons", false},
             Case{{.pages = 5, .icons = 5, .iconWithoutImage = 1},
                  "Page selection icon at position 1 is missing Image component",
                  true},
             Case{{.pages = 5, .icons = 5, .vertical = true},
                  "Confusing setting of horizontal/vertical direction. Default set to horizontal.",
                  true},
         }) {
        SCOPED_TRACE(c.warning);
        Prefs::SetStore(MakeMemoryPrefsStore());
        // Has to exist before the chooser is set up, since that is when the warnings are logged.
        LogCapture log;
        ScrollSnapRect* snap = MakeChooser(c.options);
        Frames();
        EXPECT_EQ(log.Count(LogLevel::Warning, c.warning), 1);
        EXPECT_EQ(snap->showingPageSelection(), c.icons);
        // Two steps go from page 0 to page 2 at x = 800 - 800 = 0. They pass page 1, so the icon
        // without an Image has to be skipped both when it is selected and when it is left.
        for (int i = 0; i < 2; ++i) {
            snap->NextScreen();
            Frames(120);
        }
        EXPECT_EQ(snap->currentPage(), 2);
        EXPECT_EQ(ContentX(), 0.0f);
        if (c.options.iconWithoutImage == 1) {
            EXPECT_EQ(IconImage(0)->sprite, snap->unselectedPage);
            EXPECT_EQ(IconImage(2)->sprite, snap->selectedPage);
        }
        DestroyNow(&snap->sceneObject());
        if (SceneObject* icons = SceneObject::Find("Icons"))
            DestroyNow(icons);
    }
}

}  // namespace
}  // namespace gpr::testing

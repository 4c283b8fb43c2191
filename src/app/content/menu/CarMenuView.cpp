/*
 * Builds the menu view where the player pages through the trucks, sees the current one in the
 * world and presses PLAY. The page number is the index everything shares: names, locks, prices,
 * dots and truck templates all follow the order of parts.cars. ScrollSnapRect holds the current
 * page, MenuCarDisplay polls it every frame to swap the truck, and CarLockGate handles PLAY. The
 * gate is also left in parts for BuildCarOffer, so this view has to be built before the offer.
 */
#include "app/content/menu/MenuViews.h"

#include <utility>

#include "app/content/CarTemplates.h"
#include "app/content/MenuScene.h"
#include "level/LevelViews.h"
#include "platform/math/Math.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiViewManager.h"
#include "services/GamesMenu.h"

namespace gpr::menu_views {

namespace {

// The display truck of the chooser's page: rebuilt whenever the page changes.
class MenuCarDisplay : public Component {
  public:
    // Indexed by page; an empty entry stands for a car that cannot be shown and leaves the display
    // bare.
    std::vector<TemplateRef> cars;
    Ref<ScrollSnapRect> chooser;
    Vector3 at;

    void Update() override {
        if (!chooser || cars.empty())
            return;
        const int page = chooser->currentPage();
        // Both tests are needed: the same page without a truck goes on, so a truck that has gone
        // is made again. A page with an empty template also comes through here each frame and
        // leaves at the check below.
        if (page == shown_ && truck_)
            return;
        if (truck_)
            Destroy(truck_.get());
        truck_ = nullptr;
        // Recorded before the checks that may return, so shown_ follows the chooser even on a page
        // that has no truck.
        shown_ = page;
        if (page < 0 || page >= static_cast<int>(cars.size()) || !cars[static_cast<size_t>(page)])
            return;
        SceneObject* t = Instantiate(*cars[static_cast<size_t>(page)], at);
        t->name = kMenuDisplayTruck;
        truck_ = t;
    }

  private:
    // No page has this number, so page 0 counts as a change on the first update.
    int shown_ = -1;
    Ref<SceneObject> truck_;
};

}  // namespace

// The pointer is dereferenced unchecked, so b must not be null.
SceneObject& ButtonObject(Button* b) {
    return b->sceneObject();
}

// Adds the view to canvas and stores the view, the gate and the chooser in parts. The shop and
// carousel objects are passed in because buttons here open them.
void BuildCarMenu(MenuParts& parts, SceneObject& canvas, SceneObject* carShop,
                  SceneObject* carCarousel) {
    SceneObject* view = View(canvas, kMenuViewCategory, kCarMenuView, true, std::nullopt);
    parts.carMenu = view;
    Ref<UIScript> ui = parts.ui;
    Ref<MenuTools> tools = parts.tools;

    // The chooser: one page per car, in the car files' order.
    UiRect* chooserRt = CreateUiObject(kCarChooserObject, *view);
    chooserRt->Place({0.5f, 0}, {0, 215}, {480, 110});
    auto* chooserBg = chooserRt->sceneObject().AddComponent<Image>();
    chooserBg->sprite = UiSprites::Panel();
    chooserBg->type = Image::Type::Sliced;
    chooserBg->color = Color{0, 0, 0, 0.45f};
    // Clips the pages to the chooser's box; a page is as large as the box, so one fills it at
    // rest.
    chooserRt->sceneObject().AddComponent<RectMask2D>();
    UiRect* content = CreateUiObject("CarPages", chooserRt->sceneObject());
    content->Place({0.5f, 0.5f}, {0, 0}, {480, 110});
    auto* scroll = chooserRt->sceneObject().AddComponent<ScrollView>();
    scroll->content = content;
    scroll->horizontal = true;
    scroll->vertical = false;
    scroll->inertia = false;
    // Gets one lock per page, also for cars that did not load, so that its index is the page
    // number.
    std::vector<Ref<SceneObject>> gateLocks;
    for (size_t i = 0; i < parts.cars.size(); ++i) {
        const std::string n = std::to_string(i);
        UiRect* page = CreateUiObject("CarPage" + n, content->sceneObject());
        // Every page is created at the same spot; this loop does not spread them out.
        page->Place({0.5f, 0.5f}, {0, 0}, {480, 110});
        // A car whose file did not load keeps its page, so every page stays its car's number.
        const std::string name = parts.cars[i] ? parts.cars[i]->name : "NOT AVAILABLE";
        Label(page->sceneObject(), "CarName" + n, name, {0.5f, 0.5f}, {0, 18}, {440, 50}, 34,
              TextAnchor::MiddleCenter, kAccent);
        Label(page->sceneObject(), "CarNumber" + n,
              "CAR " + std::to_string(i + 1) + " / " + std::to_string(parts.cars.size()),
              {0.5f, 0.5f}, {0, -28}, {440, 30}, 20);
        // A car not owned yet shows its lock and its price.
        UiRect* lock = CreateUiObject("CarLock" + n, page->sceneObject());
        lock->Place({0.5f, 0.5f}, {0, 0}, {480, 110});
        IconImage(lock->sceneObject(), "CarLockIcon" + n, UiSprites::Icon(UiIcon::Lock, 64),
                  {0, 0.5f}, {38, 10}, {44, 44});
        // The price list may be unusable or shorter than the car list. Such a car gets an empty
        // price text and no coin, but still has its lock object.
        const bool priced = parts.shop.carsUsable && i < parts.shop.cars.prices.size();
        Label(lock->sceneObject(), "CarPrice" + n,
              priced ? Math::FormatN0(parts.shop.cars.prices[i]) : "", {1, 0.5f}, {-88, -28},
              {110, 30}, 20, TextAnchor::MiddleRight, kAccent);
        if (priced)
            IconImage(lock->sceneObject(), "CarPriceCoin" + n, UiSprites::Icon(UiIcon::Coin, 64),
                      {1, 0.5f}, {-18, -28}, {24, 24});
        gateLocks.push_back(&lock->sceneObject());
    }
    // Both arrows are made without an action of their own and are handed to the snapping chooser
    // below.
    SceneObject& prev = ButtonObject(MakeButton(*view, kPrevCarButton, "", {0.5f, 0}, {-300, 215},
                                                {80, 80}, nullptr, UiIcon::ArrowLeft));
    SceneObject& next = ButtonObject(MakeButton(*view, kNextCarButton, "", {0.5f, 0}, {300, 215},
                                                {80, 80}, nullptr, UiIcon::ArrowRight));
    UiRect* icons = CreateUiObject("PageIcons", *view);
    icons->Place({0.5f, 0}, {0, 142}, {300, 24});
    const float dotGap = 30.0f;
    for (size_t i = 0; i < parts.cars.size(); ++i) {
        // Centres the row of dots on its parent: four cars give -45, -15, 15 and 45. Halving as a
        // float matters for even counts, where the middle falls between two dots. With no cars the
        // loop body, and so the size minus one, is never evaluated.
        float x = (static_cast<float>(i) - static_cast<float>(parts.cars.size() - 1) / 2) * dotGap;
        IconImage(icons->sceneObject(), "PageIcon" + std::to_string(i), UiSprites::Circle(16),
                  {0.5f, 0.5f}, {x, 0}, {16, 16});
    }
    auto* snap = chooserRt->sceneObject().AddComponent<ScrollSnapRect>();
    snap->prevButton = &prev;
    snap->nextButton = &next;
    snap->unselectedPage = UiSprites::Circle(16);
    snap->selectedPage = UiSprites::Circle(24);
    // The dots are found through their parent object, which holds one child per page in page
    // order.
    snap->pageSelectionIcons = &icons->sceneObject();

    // The display truck of the page shown.
    SceneObject* display = SceneObject::Create("MenuCarDisplay");
    auto* shown = display->AddComponent<MenuCarDisplay>();
    // The templates must keep the order of parts.cars, because MenuCarDisplay looks them up by
    // page number.
    shown->cars = MakeCarTemplates(parts.cars, CrashRules::Menu);
    shown->chooser = snap;
    shown->at = {0, kTruckSpawnY, 0};

    // PLAY goes on with a car the player owns and offers the others for sale.
    auto* gate = view->AddComponent<CarLockGate>();
    gate->chooser = snap;
    gate->ui = ui;
    gate->pageLocks = std::move(gateLocks);
    gate->carShop = carShop;
    parts.gate = gate;
    parts.chooser = snap;
    Ref<CarLockGate> gateRef(gate);
    // The action holds a Ref and tests it on each press instead of keeping a raw pointer to the
    // gate.
    MakeButton(
        *view, kPlayButton, "PLAY", {0.5f, 0}, {0, 70}, {300, 84},
        [gateRef] {
            if (gateRef)
                gateRef->Play();
        },
        UiIcon::Play, kGreen, 34);
    Ref<SceneObject> shop(carShop);
    Ref<SceneObject> carousel(carCarousel);
    PanelButton(*view, "CarShopButton", "CAR SHOP", {0, 0}, {150, 70}, {240, 64}, tools, shop,
                UiIcon::Coin);
    PanelButton(*view, "CarCarouselButton", "GARAGE", {0, 0}, {150, 145}, {240, 64}, tools,
                carousel, UiIcon::Star);
    GamesMenuLayout games;
    games.position = {-245, 60};
    games.buttonSize = {220, 60};
    AddGamesServicesToMenu(*view, games);
}

}  // namespace gpr::menu_views

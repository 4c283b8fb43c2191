/*
 * Opens the main menu scene in a headless engine and checks what a player would find there: views,
 * widgets, shop cards, the display truck and the values kept in preferences. Most tests write the
 * stored keys first, load the scene, run some frames and then read scene objects, view visibility
 * and keys. The order matters, because the menu takes its state from the store and the screen size
 * as it opens. The engine and the in-memory store come fresh from the fixture for each test; the
 * last test builds its own, since it needs another data folder before the menu is registered.
 */
#include "app/content/MenuScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "app/content/TerrainContent.h"
#include "app/formats/CarFile.h"
#include "level/DriverSound.h"
#include "menu/CarSelect.h"
#include "menu/CardRow.h"
#include "menu/DeadInMenu.h"
#include "menu/ItemSelect.h"
#include "menu/MenuTools.h"
#include "menu/ScrollSnapRect.h"
#include "menu/SettingsMenu.h"
#include "menu/UIScript.h"
#include "platform/assets/TempFolder.h"
#include "platform/base/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiViewManager.h"
#include "save/PrefKeys.h"
#include "services/PlayGameService.h"
#include "vehicle/CameraShake.h"
#include "vehicle/CarController.h"
#include "vehicle/CarInMenu.h"
#include "vehicle/SmoothFollow2D.h"
#include "vehicle/StartPoint.h"

namespace gpr::testing {
namespace {

class MenuSceneTest : public GameScenesTest {
  protected:
    // Loads the scene at once, then runs frames so that its components start and lay out. Set
    // preferences and screen size before the call. It may be called again within a test, which
    // enters the scene anew on the same engine.
    void OpenMenu(int frames = 3) {
        engine->LoadSceneNow(kMainMenuScene);
        Frames(frames);
    }
    // Looks the truck up on each call, because turning the chooser puts another truck in its
    // place; do not keep the pointer across a page turn.
    SceneObject* Truck() { return SceneObject::Find(kMenuDisplayTruck); }
    // Also the hidden ones (the shop panels wait hidden until opened).
    SceneObject* FindAny(const std::string& name) const {
        // Gives the first object of that name, or null when there is none, so callers that go on
        // to use it need a check first.
        for (SceneObject* go : engine->AllObjects()) {
            if (go->name == name)
                return go;
        }
        return nullptr;
    }
};

TEST_F(MenuSceneTest, TheMenuIsTheFirstSceneAtBuildIndexZeroAndTheSandboxStaysReachable) {
    EXPECT_STREQ(DefaultSceneName(), kMainMenuScene);
    EXPECT_TRUE(engine->HasScene("DriveDemo"));
    // Starting from another scene makes the next check mean something: the menu can only become
    // active through build index 0.
    engine->LoadSceneNow("Empty");
    SceneManager::LoadScene(0);
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kMainMenuScene);
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    // One of each menu component that the menu's controls and the games services use.
    EXPECT_EQ(FindAll<MenuTools>().size(), 1u);
    EXPECT_EQ(FindAll<ScrollSnapRect>().size(), 1u);
    // The component search passes over inactive objects, so a count of 0 here means that the view
    // is hidden, not that it was never built.
    EXPECT_EQ(FindAll<SettingsMenu>().size(), 0u);  // its view starts hidden
    EXPECT_EQ(FindAll<PlayGameService>().size(), 1u);
    EXPECT_EQ(FindAll<LevelCheck>().size(), 0u);  // the level menu is hidden
    EXPECT_TRUE(UiViewManager::IsViewVisible("General", "CarMenu"));
    for (const char* view : {"LevelMenu", "SettingMenu"})
        EXPECT_FALSE(UiViewManager::IsViewVisible("General", view)) << view;
    EXPECT_FALSE(UiViewManager::IsViewVisible("VehicleSelect", "BuyBlackWindow"));
    EXPECT_NE(SceneObject::Find("MenuMusic(Clone)"), nullptr);
}

// The panels that open over the car menu hide what lies under them: nothing of the car's
// name, the page dots or the truck shows through their text.
TEST_F(MenuSceneTest, PanelsOverTheCarMenuAreOpaque) {
    OpenMenu();
    for (const char* name : {"SettingsPanel", "LevelPanel", "CarShopPanel", "CarCarouselPanel",
                             "LevelShopPanel", "LevelCarouselPanel"}) {
        // These panels are still hidden at this point, so they are looked up with FindAny and not
        // with SceneObject::Find.
        SceneObject* panel = FindAny(name);
        ASSERT_NE(panel, nullptr) << name;
        ASSERT_NE(panel->GetComponent<Image>(), nullptr) << name;
        EXPECT_EQ(panel->GetComponent<Image>()->color.a, 1.0f) << name;
    }
}

// On screens of other shapes than 16:9 the car menu's widgets still stand apart: the title
// beside RATE, PLAY beside ACHIEVEMENTS, every one inside the screen.
TEST_F(MenuSceneTest, TheCarMenusWidgetsDoNotOverlapOnOtherScreenShapes) {
    const char* widgets[] = {"MenuTitle",          "RateButton",        "SettingsButton",
                             "QuitButton",         "PlayButton",        "AchievementsButton",
                             "LeaderboardsButton", "CarCarouselButton", "CarShopButton",
                             "PrevCarButton",      "NextCarButton"};
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1024, 768}, std::pair{2400, 1080}}) {
        // The size is set before the scene loads, so each pass lays the menu out for its own
        // shape.
        Screen::SetSize(w, h);
        OpenMenu();
        std::vector<Rect> rects;
        for (const char* name : widgets) {
            SceneObject* go = SceneObject::Find(name);
            ASSERT_NE(go, nullptr) << name;
            const Rect r = go->GetComponent<UiRect>()->screenRect();
            // Half a unit of tolerance keeps rounding in the layout from failing a widget that
            // sits exactly on the edge.
            EXPECT_GE(r.x, -0.5f) << name << " at " << w << "x" << h;
            EXPECT_LE(r.x + r.width, w + 0.5f) << name << " at " << w << "x" << h;
            rects.push_back(r);
        }
        // Starting j at i + 1 compares each pair once: 11 widgets make 55 pairs. rects[i] belongs
        // to widgets[i], because a missing widget ends the test before anything is added.
        for (size_t i = 0; i < rects.size(); ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const Rect& a = rects[i];
                const Rect& b = rects[j];
                // Two rectangles are apart when they are separated on at least one axis. Touching
                // counts as apart: with a.x = 0, a.width = 100 and b.x = 100 the first test holds.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                                   a.y + a.height <= b.y || b.y + b.height <= a.y;
                EXPECT_TRUE(apart)
                    << widgets[i] << " and " << widgets[j] << " at " << w << "x" << h;
            }
        }
    }
    // The screen size is static state and outlives the scene, so it goes back to the fixture's
    // value.
    Screen::SetSize(1280, 720);
}

// The shop rows rest with whole cards in their window, the first card at its left edge, on
// 16:9, 4:3 and upright screens, before and after turning a window's worth of cards.
TEST_F(MenuSceneTest, ShopRowsShowWholeCardsFromTheLeftEdgeOnEveryScreenShape) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}, std::pair{1080, 2400}}) {
        Screen::SetSize(w, h);
        OpenMenu();
        // The prefix builds every name used below: "CarShop" is the overlay, "CarShopRow" its row
        // and "CarShopItem0" a card.
        for (const std::string prefix : {"CarShop", "LevelShop"}) {
            SCOPED_TRACE(prefix + " at " + std::to_string(w) + "x" + std::to_string(h));
            SceneObject* overlay = FindAny(prefix);
            ASSERT_NE(overlay, nullptr);
            // The overlay starts hidden; it has to be active for some frames before its rectangles
            // can be measured.
            overlay->SetActive(true);
            Frames(2);
            auto* row = FindAny(prefix + "Row")->GetComponent<CardRow>();
            ASSERT_NE(row, nullptr);
            const Rect window = row->sceneObject().GetComponent<UiRect>()->screenRect();
            EXPECT_GE(window.x, 0.0f);
            EXPECT_LE(window.x + window.width, static_cast<float>(w));
            std::vector<UiRect*> cards;
            // Numbers that have no card are skipped, so one loop serves rows that start at 0 or at
            // 1 and rows of different lengths.
            for (int i = 0; i <= save::kLevelCount; ++i) {
                if (SceneObject* card = FindAny(prefix + "Item" + std::to_string(i)))
                    cards.push_back(card->GetComponent<UiRect>());
            }
            ASSERT_GE(cards.size(), 3u);
            // Checks the row at rest: each card lies wholly inside the window or wholly outside
            // it, the card at index first touches the left edge, and four cards show, or all of
            // them if there are fewer. With a window from 100 to 500, a card from 450 to 550 is
            // neither inside nor outside and fails as cut off.
            auto wholeCardsFrom = [&](size_t first) {
                size_t shown = 0;
                for (size_t i = 0; i < cards.size(); ++i) {
                    const Rect r = cards[i]->screenRect();
                    const bool inside =
                        r.x >= window.x - 0.5f && r.x + r.width <= window.x + window.width + 0.5f;
                    const bool outside =
                        r.x + r.width <= window.x + 0.5f || r.x >= window.x + window.width - 0.5f;
                    EXPECT_TRUE(inside || outside) << "card " << i << " is cut off";
                    shown += inside ? 1 : 0;
                    if (i == first) {
                        EXPECT_NEAR(r.x, window.x, 0.5f) << "card " << i;
                    }
                }
                EXPECT_EQ(shown, std::min<size_t>(4, cards.size()));
            };
            wholeCardsFrom(0);
            // Four cards or fewer all fit in the window, so there is nothing to turn to.
            if (cards.size() > 4) {
                // A window on, but never past the last card: the window stays full.
                const size_t next = std::min<size_t>(4, cards.size() - 4);
                row->Next();
                // 90 frames are 1.5 seconds, time for the slide to end. Measured during the slide,
                // cards would be cut off at the edges, hence the check for rest first.
                Frames(90);
                ASSERT_TRUE(row->resting());
                EXPECT_EQ(row->firstVisible(), static_cast<int>(next));
                wholeCardsFrom(next);
                row->Previous();
                Frames(90);
                EXPECT_EQ(row->firstVisible(), 0);
                wholeCardsFrom(0);
            }
            // Closed again so that the next row is measured with its own overlay open alone.
            overlay->SetActive(false);
        }
    }
    Screen::SetSize(1280, 720);
}

// The shop's cards show the trucks as their car files draw them and the levels' own ground:
// pictures that differ from card to card, painted with the theme's colours.
TEST_F(MenuSceneTest, ShopCardsShowTheTrucksAndTheLevelsThemselves) {
    OpenMenu();
    // Returns null when the object, its Image or its sprite is missing, so the caller has to check
    // before reading pixels.
    auto picture = [&](const std::string& name) -> std::shared_ptr<Texture> {
        SceneObject* go = FindAny(name);
        EXPECT_NE(go, nullptr) << name;
        auto* img = go != nullptr ? go->GetComponent<Image>() : nullptr;
        return img != nullptr && img->sprite ? img->sprite->texture() : nullptr;
    };
    // The share of the picture that is more than half opaque, sampled at every second pixel in
    // both directions. A 96x96 picture gives 48 * 48 = 2304 samples, so passing 0.15 takes at
    // least 346 opaque ones.
    auto coverage = [](const Texture& t) {
        int opaque = 0;
        for (int y = 0; y < t.height(); y += 2)
            for (int x = 0; x < t.width(); x += 2)
                opaque += t.GetPixel(x, y).a > 0.5f ? 1 : 0;
        return static_cast<float>(opaque) / static_cast<float>((t.width() / 2) * (t.height() / 2));
    };
    std::vector<std::shared_ptr<Texture>> trucks;
    for (int i = 0; i < 3; ++i) {
        auto t = picture("CarShopIcon" + std::to_string(i));
        ASSERT_NE(t, nullptr);
        // Asked before coverage() reads any pixel, since reading needs the painted picture and
        // would spoil the check.
        EXPECT_FALSE(t->realised()) << "painted only when shown";
        EXPECT_GT(coverage(*t), 0.15f) << "a truck fills the picture";
        // Rows count from the bottom, so this is the top left corner, which the truck must leave
        // transparent.
        EXPECT_EQ(t->GetPixel(0, t->height() - 1).a, 0.0f) << "with room round it";
        // Each truck is compared with those before it, so three pictures give all three pairs.
        for (const auto& other : trucks)
            EXPECT_NE(t->pixels(), other->pixels());
        trucks.push_back(t);
    }
    // Level 1 is green hills, level 5 the desert: a sky above, the earth below in its colours.
    auto level1 = picture("LevelShopIcon1");
    auto level5 = picture("LevelShopIcon5");
    ASSERT_TRUE(level1 && level5);
    EXPECT_NE(level1->pixels(), level5->pixels());
    for (const auto& t : {level1, level5}) {
        // Two rows from the top, in the middle column; the earth below is read at row 1, just
        // above the bottom edge.
        const Color top = t->GetPixel(t->width() / 2, t->height() - 2);
        EXPECT_GT(top.b, top.r) << "a sky above";
    }
    const Color earth1 = level1->GetPixel(level1->width() / 2, 1);
    const Color earth5 = level5->GetPixel(level5->width() / 2, 1);
    EXPECT_GT(earth5.r, earth1.r + 0.1f) << "the desert's red earth";
}

// PLAY goes on to the level menu with a car the player owns; a locked car shows its lock and
// price on its page, and PLAY offers it: bought with enough coins, else the car shop.
TEST_F(MenuSceneTest, PlayGoesOnWithAnOwnedCarAndOffersALockedOne) {
    // The chooser opens on the stored car, and a fresh store does not own car 1, so PLAY meets a
    // locked car.
    save::keys::CarID.Set(1);
    OpenMenu();
    // Prices are read from the shop itself, so the test follows the shop data; it needs only that
    // car 2 costs more than car 1.
    const std::vector<int> prices = FindAny("CarShop")->GetComponent<CarSelect>()->priceList;
    ASSERT_GE(prices.size(), 3u);
    ASSERT_GT(prices[2], prices[1]);
    // Enough for car 1 with 5 coins left over, and those 5 are what car 2 is tried with later. The
    // coins are set after the menu opened, so the text "5" checked below must come from the
    // purchase refreshing it.
    save::keys::Coins.Set(prices[1] + 5);
    EXPECT_FALSE(FindAny("CarLock0")->activeSelf());
    EXPECT_TRUE(FindAny("CarLock1")->activeSelf());
    // Invokes the button's action directly, with no touch, so it does not matter whether something
    // covers the button. The 20 frames, a third of a second, let views change. A failed ASSERT
    // here leaves only the lambda, and the test runs on.
    auto click = [this](const char* name) {
        SceneObject* go = FindAny(name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<Button>()->onClick.Invoke();
        Frames(20);
    };
    click(kPlayButton);
    EXPECT_TRUE(FindAny(kCarOfferObject)->activeSelf());
    EXPECT_FALSE(UiViewManager::IsViewVisible("General", "LevelMenu"));
    // One press does the whole purchase: it stores the ownership, takes the price, closes the
    // offer, removes the lock and goes on to the level menu that PLAY was meant to open.
    click(kCarOfferBuyButton);
    EXPECT_EQ(save::keys::CarOwned(1).Get(), save::kOwned);
    EXPECT_EQ(save::keys::Coins.Get(), 5);
    EXPECT_EQ(SceneObject::Find(kCoinsText)->GetComponent<Text>()->text, "5");
    EXPECT_FALSE(FindAny(kCarOfferObject)->activeSelf());
    EXPECT_FALSE(FindAny("CarLock1")->activeSelf());
    EXPECT_TRUE(UiViewManager::IsViewVisible("General", "LevelMenu"));
    // Too few coins for car 2: the offer leads to the car shop.
    FindSingle<UIScript>()->CloseLevelMenu();
    // A second is allowed for the chooser to reach page 2, because PLAY acts on the car it has
    // turned to.
    FindSingle<ScrollSnapRect>()->GoToPage(2);
    Frames(60);
    click(kPlayButton);
    EXPECT_TRUE(FindAny(kCarOfferObject)->activeSelf());
    click(kCarOfferBuyButton);
    // The refused purchase must leave both ownership and coins as they were; only the panels
    // change.
    EXPECT_NE(save::keys::CarOwned(2).Get(), save::kOwned);
    EXPECT_EQ(save::keys::Coins.Get(), 5);
    EXPECT_FALSE(FindAny(kCarOfferObject)->activeSelf());
    EXPECT_TRUE(FindAny("CarShop")->activeSelf());
    // Selecting an owned car in the shop turns the chooser to it: it is the car driven.
    FindAny("CarShop")->GetComponent<CarSelect>()->Buy(1);
    // The page turn takes time, so the page and the stored car are read after a second.
    Frames(60);
    EXPECT_EQ(FindSingle<ScrollSnapRect>()->currentPage(), 1);
    EXPECT_EQ(save::keys::CarID.Get(), 1);
    EXPECT_FALSE(FindAny("CarShop")->activeSelf());
}

TEST_F(MenuSceneTest, AFreshStoreGetsTheFirstRunAndLevelDefaultsOnce) {
    OpenMenu();
    EXPECT_EQ(save::keys::FirstRun.Get(), "True");
    EXPECT_EQ(save::keys::SfxVolume.Get(), 0.8f);
    EXPECT_EQ(save::keys::LevelProgress(1).Get(), save::kUnlocked);
    for (int n = 2; n <= save::kLevelCount; ++n) {
        // Exists() shows that the locked value was really written, which Get() alone cannot tell
        // from a reader's default.
        EXPECT_TRUE(save::keys::LevelProgress(n).Exists()) << n;
        EXPECT_EQ(save::keys::LevelProgress(n).Get(), save::kLocked) << n;
    }
    // Nothing the player has not chosen yet.
    EXPECT_FALSE(save::keys::CarID.Exists());
    EXPECT_FALSE(save::keys::Coins.Exists());
}

TEST_F(MenuSceneTest, OneCarListServesTheChooserTheShopTheCarouselAndTheLevels) {
    // The number of car files is the measure for all that follows: chooser pages, shop prices and
    // locks, carousel icons and prices, and the level's cars must each match it, or an index valid
    // in one would miss in another.
    const size_t cars = LoadCarSpecs(DataFolder() + "/cars").size();
    ASSERT_GE(cars, 3u);
    // With at least three cars, page 1 has a page after it for NextScreen() to turn to.
    save::keys::CarID.Set(1);
    OpenMenu();
    auto* chooser = FindSingle<ScrollSnapRect>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(static_cast<size_t>(chooser->pageCount()), cars);
    SceneObject* shop = FindAny("CarShop");
    SceneObject* carousel = FindAny("CarCarousel");
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(shop->GetComponent<CarSelect>()->priceList.size(), cars);
    EXPECT_EQ(shop->GetComponent<CarSelect>()->locks.size(), cars);
    EXPECT_EQ(carousel->GetComponent<ItemSelect>()->itemIcons.size(), cars);
    EXPECT_EQ(carousel->GetComponent<ItemSelect>()->itemsPrice.size(), cars);
    // Car 0 is free, so a fresh store can own it.
    EXPECT_EQ(shop->GetComponent<CarSelect>()->priceList[0], 0);
    // The display truck is the chooser's car: a menu truck without drive.
    SceneObject* truck = Truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->GetComponentInChildren<CarInMenu>() != nullptr, true);
    // A CarController would let the display truck be driven; the menu truck carries CarInMenu in
    // its place.
    EXPECT_EQ(truck->GetComponentInChildren<CarController>(), nullptr);
    EXPECT_NE(truck->GetComponentInChildren<DeadInMenu>(), nullptr);
    auto* driver = truck->GetComponentInChildren<DriverSound>();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->Menu);
    chooser->NextScreen();
    Frames(2);
    ASSERT_NE(Truck(), nullptr);
    // Only the address of the earlier truck is compared. It is not to be read once the page has
    // turned.
    EXPECT_NE(Truck(), truck);
    // The level creates from the same list.
    engine->LoadSceneNow("Level1");
    Frames(1);
    auto* start = FindSingle<StartPoint>();
    ASSERT_NE(start, nullptr);
    // The level is loaded on the same engine as the menu, so this compares two scenes of one
    // registration.
    EXPECT_EQ(start->cars.size(), cars);
}

TEST_F(MenuSceneTest, TheDisplayTruckBreaksApartOnTheGroundWithAShortShake) {
    OpenMenu();
    SceneObject* truck = Truck();
    ASSERT_NE(truck, nullptr);
    auto* sensor = truck->GetComponentInChildren<DeadInMenu>();
    ASSERT_NE(sensor, nullptr);
    SceneObject* ground = SceneObject::Find("Ground");
    ASSERT_NE(ground, nullptr);
    // The hinges are gathered while the truck is whole, so that the same joints can be checked
    // afterwards.
    std::vector<HingeJoint2D*> hinges = truck->GetComponentsInChildren<HingeJoint2D>();
    ASSERT_FALSE(hinges.empty());
    Collider2D* groundCollider = ground->GetComponent<Collider2D>();
    ASSERT_NE(groundCollider, nullptr);
    // Calls the sensor's handler directly with the ground's collider, so the test does not depend
    // on how or when the truck would fall.
    sensor->OnOverlapBegin2D(*groundCollider);
    // Read before any frame runs, which shows that the handler itself switches the joints off.
    for (HingeJoint2D* h : hinges)
        EXPECT_FALSE(h->enabled());
    EXPECT_FLOAT_EQ(FindSingle<CameraShake>()->shakeDuration, 0.1f);
    // The sensor is looked for only after a frame, which gives its removal time to take effect.
    Frames(1);
    EXPECT_EQ(truck->GetComponentInChildren<DeadInMenu>(), nullptr);
}

// Each case fills an empty store, opens the menu on it and checks how the value was read.
// Out-of-range values are limited for display only: the key itself keeps what was stored.
TEST_F(MenuSceneTest, StoredValuesOfAnyKindOrRangeAreReadAsTheMenuSays) {
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<void()> check;
    };
    // Both helpers search the scene on every call, because each case loads the menu again and
    // earlier pointers would be stale.
    auto chooserPage = [] { return FindSingle<ScrollSnapRect>()->currentPage(); };
    auto coinsText = [] { return SceneObject::Find(kCoinsText)->GetComponent<Text>()->text; };
    const std::vector<Case> cases = {
        {"CarID -3", [] { save::keys::CarID.Set(-3); },
         [&] {
             // A car below the list shows the first page, yet -3 stays in the store: opening the
             // menu alone does not rewrite the choice.
             EXPECT_EQ(chooserPage(), 0);
             EXPECT_EQ(save::keys::CarID.Get(), -3);
         }},
        {"CarID 99", [] { save::keys::CarID.Set(99); },
         [&] {
             // A car above the list shows the last page; with 3 cars, 99 gives page 2.
             EXPECT_EQ(chooserPage(), FindSingle<ScrollSnapRect>()->pageCount() - 1);
             EXPECT_EQ(save::keys::CarID.Get(), 99);
         }},
        {"CarID as text", [] { Prefs::SetString("CarID", "two"); },
         [&] { EXPECT_EQ(chooserPage(), 0); }},
        {"Coins negative", [] { save::keys::Coins.Set(-40); },
         [&] { EXPECT_EQ(coinsText(), "-40"); }},
        {"Coins as float", [] { Prefs::SetFloat("Coins", 12.5f); },
         [&] { EXPECT_EQ(coinsText(), "0"); }},
        {"Level_5 = 7", [] { save::keys::LevelProgress(5).Set(7); },
         [&] { EXPECT_EQ(save::keys::LevelProgress(5).Get(), 7); }},
        {"SfxVolume 0.5",
         [] {
             // Marks the first run as done. Otherwise the first-run defaults, which set this
             // volume to 0.8, would apply and hide what the case is about.
             save::keys::FirstRun.Set("True");
             save::keys::SfxVolume.Set(0.5f);
         },
         [&] { EXPECT_EQ(save::keys::SfxVolume.Get(), 0.5f); }},
        {"FirstRun odd", [] { save::keys::FirstRun.Set("yes"); },
         [&] { EXPECT_EQ(save::keys::FirstRun.Get(), "True"); }},
        {"LevelID 99", [] { save::keys::LevelID.Set(99); },
         [&] { EXPECT_EQ(save::keys::LevelID.Get(), 99); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each case, put in before the case fills it, keeps values of earlier
        // cases from leaking in.
        Prefs::SetStore(MakeMemoryPrefsStore());
        c.store();
        OpenMenu();
        c.check();
        // Every panel opened once on these values.
        for (const char* panel : {"CarShop", "CarCarousel", "LevelShop", "LevelCarousel"}) {
            SceneObject* go = FindAny(panel);
            ASSERT_NE(go, nullptr) << panel;
            // The panels read the odd values when they become active, so opening them is part of
            // the test. They are all left open together, with the two views shown on top.
            go->SetActive(true);
        }
        UiViewManager::ShowView("General", "SettingMenu");
        UiViewManager::ShowView("General", "LevelMenu");
        Frames(3);
        // Still being in the menu after these frames shows that no panel failed or left the scene
        // on such values.
        EXPECT_EQ(SceneManager::GetActiveScene().name, kMainMenuScene);
    }
}

TEST_F(MenuSceneTest, AStoredVolumeOtherThanOnOrOffLeavesTheToggleConfigured) {
    save::keys::FirstRun.Set("True");
    // 0.5 is neither the off value 0 nor the default 0.8, so the toggle keeps the state it was
    // built with, which is on. The music volume of 0 below does switch its toggle off.
    save::keys::SfxVolume.Set(0.5f);
    save::keys::MusicVolume.Set(0.0f);
    OpenMenu();
    // The settings component cannot be found while its view is hidden, so the view is shown before
    // the search.
    UiViewManager::ShowView("General", "SettingMenu");
    Frames(2);
    auto* settings = FindSingle<SettingsMenu>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->sfxOn);
    EXPECT_FALSE(settings->musicOn);
    EXPECT_EQ(SceneObject::Find("SoundState")->GetComponent<Text>()->text, "On");
    EXPECT_EQ(SceneObject::Find("MusicState")->GetComponent<Text>()->text, "Off");
}

TEST_F(MenuSceneTest, ALevelFiveStoredAsSevenIsUnlockedOnItsButton) {
    save::keys::LevelProgress(5).Set(7);
    OpenMenu();
    UiViewManager::ShowView("General", "LevelMenu");
    Frames(3);
    // A stored 7 counts as unlocked: the label shows and the lock does not. Level 6 keeps the
    // locked default of a fresh store, so the odd value affects its own button only.
    EXPECT_FALSE(FindAny("Level5Lock")->activeSelf());
    EXPECT_TRUE(FindAny("Level5Label")->activeSelf());
    EXPECT_TRUE(FindAny("Level6Lock")->activeSelf());
}

// The settings view carries the ghost switch of the level's settings panel, on the same key.
TEST_F(MenuSceneTest, SettingsSwitchTheGhostRun) {
    OpenMenu();
    UiViewManager::ShowView("General", "SettingMenu");
    Frames(2);
    SceneObject* toggle = SceneObject::Find("GhostToggle");
    SceneObject* state = SceneObject::Find("GhostState");
    ASSERT_NE(toggle, nullptr);
    ASSERT_NE(state, nullptr);
    // Nothing is stored for the ghost yet, so this is the default: shown.
    EXPECT_EQ(state->GetComponent<Text>()->text, "On");
    toggle->GetComponent<Button>()->onClick.Invoke();
    // No frame runs between the press and these checks, so the press itself must store the key and
    // change the text.
    EXPECT_EQ(save::keys::GhostRun.Get(), save::kGhostRunHidden);
    EXPECT_EQ(state->GetComponent<Text>()->text, "Off");
    toggle->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(save::keys::GhostRun.Get(), save::kGhostRunShown);
    EXPECT_EQ(state->GetComponent<Text>()->text, "On");
}

// Bad shop data is reported once, when the menu is registered, however often it is entered; the
// menu still opens and its shop sells nothing of that kind.
TEST(MenuContentTest, BadShopDataIsReportedOnceAndTheMenuStillOpens) {
    // This test does without the fixture, which would register the scenes on the real data folder
    // first. It therefore sets headless mode, store, UI system and screen size itself.
    Application::SetHeadless(true);
    Prefs::SetStore(MakeMemoryPrefsStore());
    gpr::test::TempFolder dir;
    // Three of the cars, for the three car prices below.
    std::filesystem::create_directories(dir.File("cars"));
    // Real car files are copied so that only the shop data is bad, and their number fits the three
    // prices; another number would bring in a mismatch of its own.
    for (int car = 0; car < 3; ++car) {
        const std::string name = "/car" + std::to_string(car) + ".json";
        std::filesystem::copy(std::string(GPR_DATA_DIR) + "/cars" + name, dir.File("cars") + name);
    }
    // The faults are planted on purpose: a negative price at index 1, an icon name "Nope", and a
    // single price for all the levels.
    dir.Write("menu/shop.json",
              R"({"cars": {"prices": [0, -1, 5], "icons": ["Star", "Star", "Nope"]},)"
              R"( "levels": {"prices": [0], "icons": ["Play"]}})");
    const std::string before = DataDirectory::Path();
    // Must come before RegisterMainMenu(), which reads the shop data from this folder. The old
    // path was kept because the folder setting is shared by the whole test program.
    DataDirectory::Set(dir.File(""));
    {
        // Declared before the engine, so it is already capturing when the menu is registered and
        // outlives the engine at the end of the block.
        LogCapture log;
        Engine engine;
        engine.AddSystem(std::make_unique<UiSystem>(MakeBuiltinFontBackend()));
        Screen::SetSize(1280, 720);
        RegisterMainMenu(engine);
        // Entering twice is the point: if the data were reported on entry, each count below would
        // be higher.
        for (int entry = 0; entry < 2; ++entry) {
            engine.LoadSceneNow(kMainMenuScene);
            for (int i = 0; i < 3; ++i)
                engine.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(SceneManager::GetActiveScene().name, kMainMenuScene);
        EXPECT_EQ(log.Count(LogLevel::Error, "shop.json: cars.prices[1]: must be 0"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "shop.json: levels.prices: holds 1 entries"), 1);
        // Two errors in all, one for the car prices and one for the level prices, so the icon
        // "Nope" adds no error naming the file.
        EXPECT_EQ(log.Count(LogLevel::Error, "shop.json"), 2);
        ASSERT_NE(FindSingle<ScrollSnapRect>(), nullptr);
        // The bad price does not drop its car: the chooser still has a page for each of the three
        // files.
        EXPECT_EQ(FindSingle<ScrollSnapRect>()->pageCount(), 3);
    }
    // Restored after the block, when the engine is already gone, so nothing in it sees the folder
    // or the store change.
    DataDirectory::Set(before);
    Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace gpr::testing

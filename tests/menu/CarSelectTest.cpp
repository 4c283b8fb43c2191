/*
 * Drives the car and level shop panels in a test scene and checks what they leave in the saved
 * keys, the labels and the active flags. A panel is built from a list of prices, frames run so
 * that it can start, and then a test sets the centred id and calls Buy or Select. Buy goes by its
 * argument and Select by the centre, so several cases keep the two apart. The saved keys are the
 * state that panels and tests share. The last test covers items that report their id to a panel
 * when they are near the centre.
 */
#include "menu/CarSelect.h"
#include "menu/CurrentSelected.h"
#include "menu/LevelSelect.h"
#include "menu/ShopPanel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "RecordingStore.h"
#include "menu/Purchase.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Text.h"
#include "save/PrefKeys.h"

namespace gpr::testing {
namespace {

using Strings = std::vector<std::string>;

class CarSelectTest : public MenuTest {
  protected:
    // A panel of four items priced as given, with locks, labels, a shop notice and menus.
    template <typename P>
    P* MakePanel(std::vector<int> prices) {
        SceneObject& root = Ui("Panel");
        auto* p = root.AddComponent<P>();
        p->priceList = std::move(prices);
        // Locks and price labels are added once per price, so one index names the same item in all
        // three lists.
        for (size_t i = 0; i < p->priceList.size(); ++i) {
            p->locks.push_back(&Ui("Lock" + std::to_string(i), &root));
            p->levelTexts.push_back(Ui("Price" + std::to_string(i), &root).AddComponent<Text>());
        }
        p->CoinsTXT = Ui("Coins", &root).AddComponent<Text>();
        p->shop = &Ui("Shop", &root);
        // The shop notice and the next menu start inactive, so finding one active later shows that
        // the panel switched it on.
        p->shop->SetActive(false);
        // This menu is not created under root. Confirming deactivates root as the current menu,
        // and the next menu has to stay usable; it also has to be destroyed separately.
        p->nextMenu = &Ui("Next");
        p->nextMenu->SetActive(false);
        p->currentMenu = &root;
        return p;
    }
};

// The card's button acts on that card: whatever item sits at the row's centre, Buy(num) buys
// num, or confirms it once owned.
TEST_F(CarSelectTest, BuyActsOnItsOwnCardAndPaysOnceOnlyWithEnoughCoins) {
    struct Case {
        const char* what;
        std::optional<int> coins;  // nullopt: absent
        int centre;                // id
        std::vector<int> owned;    // cars bought before
        int num;
        // Expected:
        std::optional<int> coinsAfter;  // nullopt: still absent
        bool numOwned;
        bool shopShown;
        bool confirmed;  // "SelectedCar" = num, the next menu shown
        std::string coinsText;
    };
    // Car 2 costs 1, the smallest price that a missing balance cannot pay. Car 1 at 300 turns 800
    // coins into 500, and car 3 at 500 empties a balance of exactly 500.
    const std::vector<int> prices = {0, 300, 1, 500};
    const std::vector<Case> cases = {
        {"car 0 is owned from the start",
         std::nullopt,
         2,
         {},
         0,
         std::nullopt,
         true,
         false,
         true,
         ""},
        {"enough coins", 800, 1, {}, 1, 500, true, false, false, "500"},
        {"enough coins, centre owned", 800, 0, {}, 1, 500, true, false, false, "500"},
        {"exactly enough", 500, 3, {}, 3, 0, true, false, false, "0"},
        {"too few coins", std::nullopt, 2, {}, 2, std::nullopt, false, true, false, ""},
        {"too few coins, centre owned", 299, 3, {3}, 1, 299, false, true, false, ""},
        {"negative balance", -50, 2, {}, 2, -50, false, true, false, ""},
        {"num owned, centre not", 900, 1, {3}, 3, 900, true, false, true, ""},
        {"num outside the price list", 900, 0, {}, 7, 900, false, false, false, ""},
        {"num negative", 900, 0, {}, -1, 900, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strings writes;
        // Each case gets its own store before any key is set, so coins and cars from the case
        // before cannot change the result.
        Prefs::SetStore(std::make_unique<RecordingStore>(writes));
        if (c.coins)
            save::keys::Coins.Set(*c.coins);
        for (int o : c.owned)
            save::keys::CarOwned(o).Set(save::kOwned);
        auto* p = MakePanel<CarSelect>(prices);
        Frames();
        // The store has recorded the setup writes too. Clearing the list here leaves only what Buy
        // writes.
        writes.clear();
        p->SetCarID(c.centre);
        p->Buy(c.num);
        // Presence is checked apart from the value: a refused purchase or a free confirmation must
        // not create a balance key that was absent.
        EXPECT_EQ(save::keys::Coins.Exists(), c.coinsAfter.has_value());
        if (c.coinsAfter) {
            EXPECT_EQ(save::keys::Coins.Get(), *c.coinsAfter);
        }
        // Ownership is not asked for the id -1; that case only checks that Buy changes nothing.
        if (c.num >= 0) {
            EXPECT_EQ(p->Owned(c.num), c.numOwned);
        }
        EXPECT_EQ(p->shop->activeSelf(), c.shopShown);
        EXPECT_EQ(p->CoinsTXT->text, c.coinsText);
        EXPECT_EQ(p->nextMenu->activeSelf(), c.confirmed);
        EXPECT_EQ(p->currentMenu->activeSelf(), !c.confirmed);
        if (c.confirmed) {
            // Confirming an owned car stores the selection alone: no coins, no ownership and no
            // commit brackets.
            EXPECT_EQ(writes, (Strings{"SelectedCar"}));
            EXPECT_EQ(save::keys::SelectedCar.Get(), c.num);
        } else if (c.numOwned) {
            // The item and the coins in one commit: a kill never keeps one without the other.
            EXPECT_EQ(writes, (Strings{"[", "Car" + std::to_string(c.num), "Coins", "]"}));
            // No frame runs between Buy and this check, so Buy itself has to remove the lock.
            EXPECT_FALSE(p->locks[static_cast<size_t>(c.num)]->activeSelf());
        } else {
            EXPECT_TRUE(writes.empty());
        }
        // The next menu goes first because it is reached through the panel, which the second call
        // destroys.
        DestroyNow(p->nextMenu.get());
        DestroyNow(&p->sceneObject());
    }
}

// A level bought opens for play; a level opened by play needs no purchase; a confirmed level
// that can be played starts.
TEST_F(CarSelectTest, LevelCardsBuyOpenAndStartTheirOwnLevel) {
    EnterEmptyMenu();
    save::keys::Coins.Set(1000);
    save::keys::LevelProgress(4).Set(save::kUnlocked);  // opened by finishing level 3
    save::keys::LevelProgress(6).Set(save::kCompleted);
    // The index is the level number, so level 3 costs 200 and the balance falls from 1000 to 800.
    // Entry 0 only fills the place before level 1.
    auto* levels = MakePanel<LevelSelect>({0, 0, 100, 200, 300, 400, 500});
    Frames();
    // Level 2 is centred while level 3 is bought, which shows that the card's own number decides.
    levels->SetLevelID(2);
    levels->Buy(3);
    EXPECT_EQ(save::keys::LevelOwned(3).Get(), save::kOwned);
    EXPECT_EQ(save::keys::LevelProgress(3).Get(), save::kUnlocked);
    EXPECT_EQ(save::keys::Coins.Get(), 800);
    // Buying does not confirm: the panel stays open until the level is chosen in a further call.
    EXPECT_TRUE(levels->sceneObject().activeSelf());
    // Opened by play: confirmed for nothing, and it starts.
    for (int opened : {1, 4, 6})
        EXPECT_TRUE(levels->Owned(opened)) << opened;
    EXPECT_FALSE(levels->Owned(5));
    // Level 4 is priced at 300 and the balance could pay it, but its stored progress already opens
    // it. Buy therefore confirms it, and the 800 coins stay.
    levels->Buy(4);
    EXPECT_EQ(save::keys::Coins.Get(), 800);
    EXPECT_FALSE(save::keys::LevelOwned(4).Exists());
    EXPECT_EQ(save::keys::SelectedLevel.Get(), 4);
    EXPECT_TRUE(levels->nextMenu->activeSelf());
    // The scene change is not checked right after Buy; it gets three frames to take effect.
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level4");
    // A level bought stays completed when it already was.
    save::keys::LevelOwned(6).Set(0);
    // PurchaseLevel is called directly, because the panel counts the completed level 6 as owned
    // and would confirm it instead of buying. The purchase must not lower its progress from
    // completed to unlocked.
    int balance = 0;
    EXPECT_EQ(PurchaseLevel(6, 10, balance), PurchaseResult::Bought);
    EXPECT_EQ(save::keys::LevelProgress(6).Get(), save::kCompleted);
}

TEST_F(CarSelectTest, SelectOfTheLevelShopStartsTheCentreLevelWhenItCanBePlayed) {
    EnterEmptyMenu();
    auto* levels = MakePanel<LevelSelect>({0, 0, 100, 200});
    Frames();
    levels->SetLevelID(3);
    levels->Select();
    EXPECT_FALSE(save::keys::SelectedLevel.Exists());
    // The frames run although no change is expected, so that a load started by mistake would have
    // time to show.
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    save::keys::LevelProgress(3).Set(save::kUnlocked);
    // No frame runs after the progress is written, so Select has to read the stored value when it
    // is called.
    levels->Select();
    EXPECT_EQ(save::keys::SelectedLevel.Get(), 3);
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Level3");
}

TEST_F(CarSelectTest, SelectConfirmsOnlyAnOwnedCentre) {
    auto* cars = MakePanel<CarSelect>({0, 10});
    Frames();
    cars->SetCarID(1);
    cars->Select();
    EXPECT_FALSE(save::keys::SelectedCar.Exists());
    EXPECT_FALSE(cars->nextMenu->activeSelf());
    save::keys::CarOwned(1).Set(save::kOwned);
    // The same call now succeeds with only the ownership key changed; the centre is still car 1.
    cars->Select();
    EXPECT_EQ(save::keys::SelectedCar.Get(), 1);
    EXPECT_TRUE(cars->nextMenu->activeSelf());
    EXPECT_FALSE(cars->currentMenu->activeSelf());
}

// Owned cards say so: no lock, "OWNED" instead of the price, SELECT instead of BUY; car 0 and
// level 1 from the start; a purchase elsewhere shows on the next frame.
TEST_F(CarSelectTest, OwnedCardsSayOwnedAndSelectTheOthersTheirLockPriceAndBuy) {
    save::keys::CarOwned(2).Set(save::kOwned);
    save::keys::CarOwned(1).Set(7);  // only exactly 3 is owned
    auto* cars = MakePanel<CarSelect>({0, 10, 20, 1500});
    auto* levels = MakePanel<LevelSelect>({0, 0, 250});
    // Both panels are handled through their common base, so one loop adds the status and button
    // labels. This comes before the first frames, which fill them in.
    for (ShopPanel* p : std::initializer_list<ShopPanel*>{cars, levels}) {
        for (size_t i = 0; i < p->priceList.size(); ++i) {
            SceneObject& card = Ui("Card" + std::to_string(i), &p->sceneObject());
            p->statusTexts.push_back(Ui("Status", &card).AddComponent<Text>());
            p->buttonTexts.push_back(Ui("Button", &card).AddComponent<Text>());
        }
    }
    Frames();
    // Joins what a player sees on a card into one string, such as "lock 10 BUY" or "OWNED SELECT".
    // The lock prefix is absent when the lock is inactive.
    auto card = [](ShopPanel* p, size_t i) {
        return std::string(p->locks[i]->activeSelf() ? "lock " : "") + p->statusTexts[i]->text +
               " " + p->buttonTexts[i]->text;
    };
    EXPECT_EQ(card(cars, 0), "OWNED SELECT");
    EXPECT_EQ(card(cars, 1), "lock 10 BUY");
    EXPECT_EQ(card(cars, 2), "OWNED SELECT");
    // Prices are shown with a thousands separator, so 1500 reads "1,500".
    EXPECT_EQ(card(cars, 3), "lock 1,500 BUY");
    EXPECT_EQ(cars->levelTexts[1]->text, "");  // the car panel leaves its price labels
    // The test never wrote this key; running the level panel stored level 0 as owned.
    EXPECT_EQ(save::keys::LevelOwned(0).Get(), save::kOwned);
    EXPECT_EQ(card(levels, 1), "OWNED SELECT");
    EXPECT_EQ(card(levels, 2), "lock 250 BUY");
    EXPECT_EQ(levels->levelTexts[2]->text, "250");
    save::keys::CarOwned(3).Set(save::kOwned);
    Frames();
    EXPECT_EQ(card(cars, 3), "OWNED SELECT");
}

TEST_F(CarSelectTest, TheItemNearTheCentreTellsItsPanel) {
    auto* cars = MakePanel<CarSelect>({0, 10, 20});
    auto* levels = MakePanel<LevelSelect>({0, 10, 20});
    SceneObject& centre = Ui("Centre");
    struct Case {
        float x;  // the item's distance from the centre
        bool told;
    };
    // The limit is exclusive: 99 reports and 100 does not. The item at -250 checks that the
    // distance is taken without its sign, as a signed value would pass as near.
    for (const Case& c : {Case{0, true}, Case{99, true}, Case{100, false}, Case{-250, false}}) {
        // Both ids return to 0 first, or the 2 left by an earlier case would look like a new
        // report.
        cars->id = 0;
        levels->id = 0;
        SceneObject& item = Ui("Item");
        item.transform().SetPosition(centre.transform().position() + Vector3(c.x, 0, 0));
        auto* current = item.AddComponent<CurrentSelected>();
        current->id = 2;
        current->centerPoint = &centre;
        current->carSelect = cars;
        current->levelSelect = levels;
        current->Update();
        EXPECT_NEAR(current->Dist, std::abs(c.x), 1e-3f);
        EXPECT_EQ(cars->id, c.told ? 2 : 0) << c.x;
        EXPECT_EQ(levels->id, c.told ? 2 : 0) << c.x;
        DestroyNow(&item);
    }
}

}  // namespace
}  // namespace gpr::testing

#include "menu/CarSelect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "RecordingStore.h"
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
        GameObject& root = Ui("Panel");
        auto* p = root.AddComponent<P>();
        p->priceList = std::move(prices);
        for (size_t i = 0; i < p->priceList.size(); ++i) {
            p->locks.push_back(&Ui("Lock" + std::to_string(i), &root));
            p->levelTexts.push_back(Ui("Price" + std::to_string(i), &root).AddComponent<Text>());
        }
        p->CoinsTXT = Ui("Coins", &root).AddComponent<Text>();
        p->shop = &Ui("Shop", &root);
        p->shop->SetActive(false);
        p->nextMenu = &Ui("Next");
        p->nextMenu->SetActive(false);
        p->currentMenu = &root;
        return p;
    }
};

TEST_F(CarSelectTest, PurchasesPayOnceAndOnlyWithEnoughCoins) {
    struct Case {
        const char* what;
        std::optional<int> coins;  // nullopt: absent
        int centre;                // id
        std::vector<int> owned;    // cars owned before
        int num;
        // Expected:
        std::optional<int> coinsAfter;  // nullopt: still absent
        bool numOwned;
        bool shopShown;
        std::string coinsText;
    };
    const std::vector<int> prices = {0, 300, 1, 500};
    const std::vector<Case> cases = {
        {"price 0 at balance 0", std::nullopt, 0, {}, 0, 0, true, false, "0"},
        {"enough coins", 800, 1, {}, 1, 500, true, false, "500"},
        {"exactly enough", 500, 3, {}, 3, 0, true, false, "0"},
        {"too few coins", std::nullopt, 2, {}, 2, std::nullopt, false, true, ""},
        {"too few coins, some", 299, 1, {}, 1, 299, false, true, ""},
        {"negative balance", -50, 0, {}, 0, -50, false, true, ""},
        {"num already owned, centre not", 900, 1, {3}, 3, 900, true, false, ""},
        {"num outside the price list", 900, 1, {}, 7, 900, false, false, ""},
        {"num negative", 900, 1, {}, -1, 900, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Strings writes;
        PlayerPrefs::SetStore(std::make_unique<RecordingStore>(writes));
        if (c.coins)
            save::keys::Coins.Set(*c.coins);
        for (int o : c.owned)
            save::keys::CarOwned(o).Set(save::kOwned);
        auto* p = MakePanel<CarSelect>(prices);
        Frames();
        writes.clear();
        p->SetCarID(c.centre);
        p->Buy(c.num);
        EXPECT_EQ(save::keys::Coins.Exists(), c.coinsAfter.has_value());
        if (c.coinsAfter) {
            EXPECT_EQ(save::keys::Coins.Get(), *c.coinsAfter);
        }
        if (c.num >= 0) {
            EXPECT_EQ(save::keys::CarOwned(c.num).Get() == save::kOwned, c.numOwned);
        }
        EXPECT_EQ(p->shop->activeSelf(), c.shopShown);
        EXPECT_EQ(p->CoinsTXT->text, c.coinsText);
        EXPECT_FALSE(p->nextMenu->activeSelf());
        if (c.numOwned && c.owned.empty()) {
            // The item and the coins in one commit: a kill never keeps one without the other.
            EXPECT_EQ(writes, (Strings{"[", "Car" + std::to_string(c.num), "Coins", "]"}));
            EXPECT_FALSE(p->locks[static_cast<size_t>(c.num)]->activeSelf());
        } else {
            EXPECT_TRUE(writes.empty());
        }
        DestroyImmediate(p->nextMenu.get());
        DestroyImmediate(&p->gameObject());
    }
}

TEST_F(CarSelectTest, BuyWithAnOwnedCentreConfirmsTheArgumentForCarsAndTheCentreForLevels) {
    save::keys::CarOwned(1).Set(save::kOwned);
    save::keys::LevelOwned(1).Set(save::kOwned);
    save::keys::Coins.Set(5000);
    auto* cars = MakePanel<CarSelect>({0, 10, 10, 10});
    auto* levels = MakePanel<LevelSelect>({0, 10, 10, 10});
    Frames();
    cars->SetCarID(1);
    cars->Buy(3);
    EXPECT_EQ(save::keys::SelectedCar.Get(), 3);
    EXPECT_TRUE(cars->nextMenu->activeSelf());
    EXPECT_FALSE(cars->currentMenu->activeSelf());
    levels->SetLevelID(1);
    levels->Buy(3);
    EXPECT_EQ(save::keys::SelectedLevel.Get(), 1);
    EXPECT_TRUE(levels->nextMenu->activeSelf());
    // Confirming spends nothing and buys nothing.
    EXPECT_EQ(save::keys::Coins.Get(), 5000);
    EXPECT_FALSE(save::keys::CarOwned(3).Exists());
    EXPECT_FALSE(save::keys::LevelOwned(3).Exists());
}

TEST_F(CarSelectTest, SelectConfirmsOnlyAnOwnedCentre) {
    auto* cars = MakePanel<CarSelect>({0, 10});
    Frames();
    cars->SetCarID(1);
    cars->Select();
    EXPECT_FALSE(save::keys::SelectedCar.Exists());
    EXPECT_FALSE(cars->nextMenu->activeSelf());
    save::keys::CarOwned(1).Set(save::kOwned);
    cars->Select();
    EXPECT_EQ(save::keys::SelectedCar.Get(), 1);
    EXPECT_TRUE(cars->nextMenu->activeSelf());
    EXPECT_FALSE(cars->currentMenu->activeSelf());
}

TEST_F(CarSelectTest, StartsHideTheOwnedLocksAndTheLevelShopOwnsLevelZero) {
    save::keys::CarOwned(2).Set(save::kOwned);
    save::keys::CarOwned(1).Set(7);  // only exactly 3 is owned
    auto* cars = MakePanel<CarSelect>({0, 10, 20});
    auto* levels = MakePanel<LevelSelect>({0, 100, 250});
    Frames();
    EXPECT_TRUE(cars->locks[0]->activeSelf());
    EXPECT_TRUE(cars->locks[1]->activeSelf());
    EXPECT_FALSE(cars->locks[2]->activeSelf());
    EXPECT_EQ(cars->levelTexts[1]->text, "");  // the car panel leaves its labels
    EXPECT_EQ(save::keys::LevelOwned(0).Get(), save::kOwned);
    EXPECT_FALSE(levels->locks[0]->activeSelf());
    EXPECT_TRUE(levels->locks[1]->activeSelf());
    EXPECT_EQ(levels->levelTexts[2]->text, "250");
}

TEST_F(CarSelectTest, TheItemNearTheCentreTellsItsPanel) {
    auto* cars = MakePanel<CarSelect>({0, 10, 20});
    auto* levels = MakePanel<LevelSelect>({0, 10, 20});
    GameObject& centre = Ui("Centre");
    struct Case {
        float x;  // the item's distance from the centre
        bool told;
    };
    for (const Case& c : {Case{0, true}, Case{99, true}, Case{100, false}, Case{-250, false}}) {
        cars->id = 0;
        levels->id = 0;
        GameObject& item = Ui("Item");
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
        DestroyImmediate(&item);
    }
}

}  // namespace
}  // namespace gpr::testing

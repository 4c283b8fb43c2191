#include "menu/CarSelect.h"

#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace gpr {

void ShopPanel::HideOwnedLocks() {
    for (size_t i = 0; i < locks.size(); ++i) {
        if (locks[i] && Owned(static_cast<int>(i)))
            locks[i]->SetActive(false);
    }
}

void ShopPanel::Confirm(int value) {
    SelectedKey().Set(value);
    if (nextMenu)
        nextMenu->SetActive(true);
    if (currentMenu)
        currentMenu->SetActive(false);
}

void ShopPanel::Buy(int num) {
    if (Owned(id)) {
        Confirm(BuyConfirmValue(num));
        return;
    }
    // An item outside the price list has nothing to sell; one already owned is never paid
    // for twice.
    if (num < 0 || num >= static_cast<int>(priceList.size()) || Owned(num))
        return;
    const int price = priceList[static_cast<size_t>(num)];
    const int coins = save::keys::Coins.Get();
    if (price > coins) {
        if (shop)
            shop->SetActive(true);
        return;
    }
    // The item and its price in one commit: a kill never leaves the coins paid without the
    // item, nor the item without its price.
    const int balance = save::SaturatingAdd(coins, -static_cast<long long>(price));
    {
        const PlayerPrefs::Batch purchase;
        OwnedKey(num).Set(save::kOwned);
        save::keys::Coins.Set(balance);
    }
    if (static_cast<size_t>(num) < locks.size() && locks[static_cast<size_t>(num)])
        locks[static_cast<size_t>(num)]->SetActive(false);
    if (CoinsTXT)
        CoinsTXT->text = std::to_string(balance);
}

void ShopPanel::Select() {
    if (Owned(id))
        Confirm(id);
}

void CarSelect::Start() {
    HideOwnedLocks();
}

void LevelSelect::Start() {
    save::keys::LevelOwned(0).Set(save::kOwned);
    HideOwnedLocks();
    for (size_t i = 0; i < levelTexts.size() && i < priceList.size(); ++i) {
        if (levelTexts[i])
            levelTexts[i]->text = std::to_string(priceList[i]);
    }
}

void CurrentSelected::Update() {
    if (!centerPoint)
        return;
    Dist = Vector3::Distance(transform().position(), centerPoint->transform().position());
    if (Dist < 100.0f) {
        if (carSelect)
            carSelect->id = id;
        if (levelSelect)
            levelSelect->id = id;
    }
}

}  // namespace gpr

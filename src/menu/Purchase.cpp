#include "menu/Purchase.h"

#include "platform/prefs/Prefs.h"

namespace gpr {

namespace {

PurchaseResult Buy(const save::IntKey& ownedKey, int price, int& balance, int openLevel) {
    const int coins = save::keys::Coins.Get();
    balance = coins;
    if (price > coins)
        return PurchaseResult::TooFewCoins;
    balance = save::SaturatingAdd(coins, -static_cast<long long>(price));
    // The item, its level and its price in one commit: a kill never leaves the coins paid
    // without the item, nor the item without its price.
    const Prefs::Batch purchase;
    ownedKey.Set(save::kOwned);
    save::OpenLevel(openLevel);
    save::keys::Coins.Set(balance);
    return PurchaseResult::Bought;
}

}  // namespace

PurchaseResult Purchase(const save::IntKey& ownedKey, int price, int& balance) {
    return Buy(ownedKey, price, balance, 0);
}

PurchaseResult PurchaseLevel(int level, int price, int& balance) {
    return Buy(save::keys::LevelOwned(level), price, balance, level);
}

}  // namespace gpr

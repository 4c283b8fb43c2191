// The one purchase every shop in the menu makes: the price paid from "Coins" for an item that
// is not owned yet, the item and the coins stored in one commit. A level bought also opens in
// the level grid.
#pragma once

#include "save/PrefKeys.h"

namespace gpr {

enum class PurchaseResult {
    Bought,       // the item is owned now; balance holds what is left
    TooFewCoins,  // nothing changed
};

// Buys the item stored under ownedKey for price (the caller has checked it is not owned).
PurchaseResult Purchase(const save::IntKey& ownedKey, int price, int& balance);
// The same for level n of the level shop (indexed by level number): also opens level n.
PurchaseResult PurchaseLevel(int level, int price, int& balance);

}  // namespace gpr

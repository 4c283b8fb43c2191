/*
 * Guards the way from the car chooser to the level menu. Play either passes an owned car through
 * or records the car and opens an offer; BuyOffered then works from that record, not from the page
 * shown. Each Update refreshes the page locks from the saved ownership.
 */
#include "menu/CarLockGate.h"

#include "menu/Purchase.h"
#include "menu/ScrollSnapRect.h"
#include "menu/UIScript.h"
#include "platform/math/Math.h"
#include "platform/ui/Text.h"
#include "save/PrefKeys.h"

namespace gpr {

int CarLockGate::ShownCar() const {
    return chooser ? chooser->currentPage() : 0;
}

int CarLockGate::Price(int car) const {
    // -1 stands for no sale and covers any number outside the list; a listed 0 is a valid price.
    return car >= 0 && car < static_cast<int>(priceList.size())
               ? priceList[static_cast<size_t>(car)]
               : -1;
}

void CarLockGate::Update() {
    for (size_t i = 0; i < pageLocks.size(); ++i) {
        if (pageLocks[i])
            pageLocks[i]->SetActive(!save::IsCarOwned(static_cast<int>(i)));
    }
}

void CarLockGate::Play() {
    const int car = ShownCar();
    if (save::IsCarOwned(car)) {
        CloseOffer();
        if (ui)
            ui->LevelMenu();
        return;
    }
    // Kept apart from the chooser's page, so moving the chooser cannot change what is bought.
    offered_ = car;
    const int price = Price(car);
    const std::string name = car < static_cast<int>(carNames.size())
                                 ? carNames[static_cast<size_t>(car)]
                                 : "CAR " + std::to_string(car + 1);
    if (offerText) {
        offerText->text =
            price >= 0 ? name + " COSTS " + Math::FormatN0(price) : name + " IS NOT FOR SALE";
    }
    if (buyButton)
        buyButton->SetActive(price >= 0);
    if (offer)
        offer->SetActive(true);
}

void CarLockGate::BuyOffered() {
    const int car = offered_;
    const int price = Price(car);
    if (car < 0 || price < 0)
        return;
    // Checked again so a car that became owned since the offer is not paid for twice.
    if (!save::IsCarOwned(car)) {
        int balance = 0;
        if (Purchase(save::keys::CarOwned(car), price, balance) != PurchaseResult::Bought) {
            OpenCarShop();
            return;
        }
        if (CoinsTXT)
            CoinsTXT->text = std::to_string(balance);
    }
    CloseOffer();
    if (ui)
        ui->LevelMenu();
}

void CarLockGate::OpenCarShop() {
    CloseOffer();
    if (carShop)
        carShop->SetActive(true);
}

void CarLockGate::CloseOffer() {
    offered_ = -1;
    if (offer)
        offer->SetActive(false);
}

}  // namespace gpr

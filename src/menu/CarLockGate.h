// What PLAY on the car chooser does with the car shown: an owned car (car 0 always) goes on to
// the level menu; a car not owned shows a lock and its price on its page, and PLAY offers to
// buy it there (with enough coins) or to open the car shop.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace gpr {

class ScrollSnapRect;
class Text;
class UIScript;

class CarLockGate : public Component {
  public:
    Ref<ScrollSnapRect> chooser;
    Ref<UIScript> ui;
    std::vector<int> priceList;               // by car number; empty: no car is for sale
    std::vector<std::string> carNames;        // by car number
    std::vector<Ref<SceneObject>> pageLocks;  // per page: shown while its car is not owned
    Ref<SceneObject> offer;                   // the offer, hidden until PLAY on a locked car
    Ref<Text> offerText;                      // names the car and its price
    Ref<SceneObject> buyButton;               // in the offer; hidden for a car not for sale
    Ref<SceneObject> carShop;                 // the car shop panel
    Ref<Text> CoinsTXT;                       // the balance, after a purchase

    void Update() override;
    // The chooser's car owned: the level menu. Otherwise the offer for it.
    void Play();
    // Buys the offered car and goes on to the level menu; with too few coins, the car shop.
    void BuyOffered();
    // Closes the offer and opens the car shop.
    void OpenCarShop();
    void CloseOffer();

    // The car the offer is for (-1 while none is).
    int offeredCar() const { return offered_; }

  private:
    int ShownCar() const;
    int Price(int car) const;

    int offered_ = -1;
};

}  // namespace gpr

// The car shop's row: ShopPanel over the cars, and the chooser it turns to the car selected.
#pragma once

#include "menu/Purchase.h"
#include "menu/ShopPanel.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "save/PrefKeys.h"

namespace gpr {

class ScrollSnapRect;

class CarSelect : public ShopPanel {
  public:
    // Optional: the car chooser, turned to a car when it is confirmed, so that it is the car
    // driven.
    Ref<ScrollSnapRect> chooser;

    void Start() override;
    void SetCarID(int num) { id = num; }
    bool Owned(int index) const override { return save::IsCarOwned(index); }

  protected:
    PurchaseResult Pay(int index, int price, int& balance) const override {
        return Purchase(save::keys::CarOwned(index), price, balance);
    }
    const save::IntKey& SelectedKey() const override { return save::keys::SelectedCar; }
    void Confirmed(int index) override;
};

}  // namespace gpr

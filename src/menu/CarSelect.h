// The shop panels: a row of cars (CarSelect) or levels (LevelSelect), each item with a price,
// a lock overlay and a purchase button; the item at the row's centre is the current one, told
// to its panel by the item's CurrentSelected. Purchases spend "Coins" and mark ownership with
// kOwned under "Car" + index or "Level" + index.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "save/PrefKeys.h"

namespace gpr {

class Text;
class Transform;

// What CarSelect and LevelSelect share: the fields, the start and the purchase.
class ShopPanel : public Component {
  public:
    int id = 0;  // the item at the centre
    Ref<Text> CoinsTXT;
    std::vector<int> priceList;
    std::vector<Ref<Text>> levelTexts;  // price labels (LevelSelect fills them)
    std::vector<Ref<GameObject>> locks;
    Ref<GameObject> shop;  // shown when the balance is too low
    Ref<GameObject> nextMenu;
    Ref<GameObject> currentMenu;

    // The centre item owned: confirms. Otherwise buys item num when it is not owned yet and
    // the balance covers its price, else shows shop.
    void Buy(int num);
    // Confirms the centre item when it is owned.
    void Select();

  protected:
    virtual save::IntKey OwnedKey(int index) const = 0;
    virtual const save::IntKey& SelectedKey() const = 0;
    // The value the confirmation branch of Buy stores.
    virtual int BuyConfirmValue(int num) const = 0;
    bool Owned(int index) const { return index >= 0 && OwnedKey(index).Get() == save::kOwned; }
    void HideOwnedLocks();
    void Confirm(int value);
};

class CarSelect : public ShopPanel {
  public:
    void Start() override;
    void SetCarID(int num) { id = num; }

  protected:
    save::IntKey OwnedKey(int index) const override { return save::keys::CarOwned(index); }
    const save::IntKey& SelectedKey() const override { return save::keys::SelectedCar; }
    int BuyConfirmValue(int num) const override { return num; }
};

class LevelSelect : public ShopPanel {
  public:
    void Start() override;
    void SetLevelID(int num) { id = num; }

  protected:
    save::IntKey OwnedKey(int index) const override { return save::keys::LevelOwned(index); }
    const save::IntKey& SelectedKey() const override { return save::keys::SelectedLevel; }
    int BuyConfirmValue(int) const override { return id; }
};

// On one item of a row: tells the panel(s) its index while it is within 100 units of the
// row's centre point.
class CurrentSelected : public Component {
  public:
    int id = 0;
    Ref<GameObject> centerPoint;  // the row's centre point
    float Dist = 0.0f;
    Ref<CarSelect> carSelect;
    Ref<LevelSelect> levelSelect;

    void Update() override;
};

}  // namespace gpr

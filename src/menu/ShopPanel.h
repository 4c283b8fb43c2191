// The shop panels: a row of cars (CarSelect) or levels (LevelSelect), each item with a price,
// a lock overlay and its own button; the item at the row's centre is the current one, told to
// its panel by the item's CurrentSelected. Purchases spend "Coins" and mark ownership with
// kOwned under "Car" + index or "Level" + index. A card's button acts on that card alone: an
// owned card confirms it (SELECT), any other is bought (BUY). Owned cars are car 0 and every
// car bought; owned levels are the ones that can be played (level 1, the ones unlocked by play
// and the ones bought).
#pragma once

#include <vector>

#include "menu/Purchase.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "save/PrefKeys.h"

namespace gpr {

class Text;

// What CarSelect and LevelSelect share: the fields, the cards and the purchase.
class ShopPanel : public Component {
  public:
    int id = 0;  // the item at the centre
    Ref<Text> CoinsTXT;
    std::vector<int> priceList;
    std::vector<Ref<Text>> levelTexts;  // price labels (LevelSelect fills them)
    std::vector<Ref<SceneObject>> locks;
    Ref<SceneObject> shop;  // shown when the balance is too low
    Ref<SceneObject> nextMenu;
    Ref<SceneObject> currentMenu;
    // Per card, optional: its status line ("OWNED", else the price) and its button's label
    // ("SELECT", else "BUY"), kept up to date every frame.
    std::vector<Ref<Text>> statusTexts;
    std::vector<Ref<Text>> buttonTexts;

    // Card num alone: owned, it is confirmed (its number stored as the selection); otherwise
    // it is bought when the balance covers its price, else shop shows. A number outside the
    // price list does nothing.
    void Buy(int num);
    // Confirms the centre item when it is owned.
    void Select();
    void Update() override;
    // Item index may be used (cars: driven, levels: played) without buying it.
    virtual bool Owned(int index) const = 0;

  protected:
    virtual PurchaseResult Pay(int index, int price, int& balance) const = 0;
    virtual const save::IntKey& SelectedKey() const = 0;
    // After a confirmation has stored the selection and switched the menus.
    virtual void Confirmed(int /*index*/) {}
    void RefreshCards();

  private:
    void Confirm(int value);
};

}  // namespace gpr

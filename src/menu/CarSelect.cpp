/*
 * Drives the car and level shops through one shared flow. Buy either confirms an owned item or
 * pays for it, and a purchase only refreshes the cards, so selecting takes another press. Confirm
 * stores the choice, swaps menus and hands over to the panel's own Confirmed: a chooser page for
 * cars, a scene load for levels. CurrentSelected writes the id that Select acts on, according to
 * which item is near the centre point.
 */
#include "menu/CarSelect.h"
#include "menu/CurrentSelected.h"
#include "menu/LevelSelect.h"
#include "menu/ShopPanel.h"

#include "menu/ScrollSnapRect.h"
#include "platform/math/Math.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Text.h"

namespace gpr {

void ShopPanel::RefreshCards() {
    for (size_t i = 0; i < priceList.size(); ++i) {
        const bool owned = Owned(static_cast<int>(i));
        // Card lists may be shorter than the price list, so each is bounded separately.
        if (i < locks.size() && locks[i])
            locks[i]->SetActive(!owned);
        if (i < statusTexts.size() && statusTexts[i])
            statusTexts[i]->text = owned ? "OWNED" : Math::FormatN0(priceList[i]);
        if (i < buttonTexts.size() && buttonTexts[i])
            buttonTexts[i]->text = owned ? "SELECT" : "BUY";
    }
}

void ShopPanel::Update() {
    // Ownership also changes outside the panel (the carousel, the chooser's offer).
    RefreshCards();
}

void ShopPanel::Confirm(int value) {
    SelectedKey().Set(value);
    if (nextMenu)
        nextMenu->SetActive(true);
    if (currentMenu)
        currentMenu->SetActive(false);
    Confirmed(value);
}

void ShopPanel::Buy(int num) {
    if (num < 0 || num >= static_cast<int>(priceList.size()))
        return;
    if (Owned(num)) {
        Confirm(num);
        return;
    }
    int balance = 0;
    if (Pay(num, priceList[static_cast<size_t>(num)], balance) != PurchaseResult::Bought) {
        if (shop)
            shop->SetActive(true);
        return;
    }
    RefreshCards();
    if (CoinsTXT)
        CoinsTXT->text = std::to_string(balance);
}

void ShopPanel::Select() {
    if (Owned(id))
        Confirm(id);
}

void CarSelect::Start() {
    RefreshCards();
}

void CarSelect::Confirmed(int index) {
    if (chooser)
        chooser->GoToPage(index);
}

bool LevelSelect::Owned(int index) const {
    // Numbers 1 to kLevelCount ask IsLevelOpen; 0 and those above the range go by their saved key.
    if (index >= 1 && index <= save::kLevelCount)
        return save::IsLevelOpen(index);
    return index >= 0 && save::keys::LevelOwned(index).Get() == save::kOwned;
}

void LevelSelect::Start() {
    // Written before RefreshCards so that card 0 already reads as owned.
    save::keys::LevelOwned(0).Set(save::kOwned);
    for (size_t i = 0; i < levelTexts.size() && i < priceList.size(); ++i) {
        if (levelTexts[i])
            levelTexts[i]->text = std::to_string(priceList[i]);
    }
    RefreshCards();
}

void LevelSelect::Confirmed(int index) {
    const std::string scene = "Level" + std::to_string(index);
    // Confirm has already stored the choice; a closed level or absent scene just loads nothing.
    if (index >= 1 && index <= save::kLevelCount && save::IsLevelOpen(index) &&
        Engine::Current().HasScene(scene))
        SceneManager::LoadSceneAsync(scene);
}

void CurrentSelected::Update() {
    if (!centerPoint)
        return;
    Dist = Vector3::Distance(transform().position(), centerPoint->transform().position());
    // With no item this close, the last id stays.
    if (Dist < 100.0f) {
        if (carSelect)
            carSelect->id = id;
        if (levelSelect)
            levelSelect->id = id;
    }
}

}  // namespace gpr

/*
 * Builds the hidden dialog that stands between PLAY and a locked truck, and hands its pieces to
 * the CarLockGate found in parts. The gate does the work: the three buttons only forward to it,
 * and it receives the dialog, its text and the price data. BuildCarMenu must have run before, as
 * it creates the gate.
 */
#include "app/content/menu/MenuViews.h"

#include "app/content/MenuScene.h"

namespace gpr::menu_views {

// The offer PLAY makes for a car not owned yet: buy it here, or open the car shop.
SceneObject* BuildCarOffer(MenuParts& parts, SceneObject& root,
                           const std::vector<std::string>& names) {
    UiRect* rt = CreateUiObject(kCarOfferObject, root);
    rt->Stretch();
    rt->sceneObject().AddComponent<Image>()->color = kBackdropColor;
    SceneObject& go = rt->sceneObject();
    Panel(go, "CarOfferPanel", {0.5f, 0.5f}, {0, 0}, {620, 300}, kPanelColor);
    Label(go, "CarOfferTitle", "THIS TRUCK IS LOCKED", {0.5f, 0.5f}, {0, 95}, {560, 50}, 34,
          TextAnchor::MiddleCenter, kAccent);
    // Left empty here; the gate receives the pointer below so that it can set the words.
    Text* text = Label(go, "CarOfferText", "", {0.5f, 0.5f}, {0, 35}, {560, 40}, 26);
    // May be null: the dialog is still built, but its buttons then do nothing and no fields are
    // filled.
    CarLockGate* gate = parts.gate;
    Ref<CarLockGate> ref(gate);
    Button* buy = MakeButton(
        go, kCarOfferBuyButton, "BUY", {0.5f, 0.5f}, {-140, -60}, {240, 70},
        [ref] {
            if (ref)
                ref->BuyOffered();
        },
        UiIcon::Coin, kGreen);
    MakeButton(
        go, kCarOfferShopButton, "CAR SHOP", {0.5f, 0.5f}, {140, -60}, {240, 70},
        [ref] {
            if (ref)
                ref->OpenCarShop();
        },
        UiIcon::Star);
    MakeButton(
        go, "CarOfferClose", "", {0.5f, 0.5f}, {280, 120}, {56, 56},
        [ref] {
            if (ref)
                ref->CloseOffer();
        },
        UiIcon::Close, Color{0.85f, 0.35f, 0.3f, 1});
    if (gate != nullptr) {
        gate->offer = &go;
        gate->offerText = text;
        gate->buyButton = &buy->sceneObject();
        gate->CoinsTXT = parts.coins;
        gate->carNames = names;
        // Prices are handed over only when the car shop's data is usable; otherwise the gate's
        // list stays as it was.
        if (parts.shop.carsUsable)
            gate->priceList = parts.shop.cars.prices;
    }
    // Hidden once everything is in place, so the menu starts without the dialog showing.
    go.SetActive(false);
    return &go;
}

}  // namespace gpr::menu_views

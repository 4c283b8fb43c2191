/*
 * Builds a sliding row of shop cards together with the component that sells them. A masked window
 * holds a wider strip of cards, which is handed to CardRow along with the arrow buttons. The
 * CarSelect or LevelSelect on the overlay keeps prices, locks and texts by item number, and each
 * card's button calls its Buy with that number.
 */
#include "app/content/menu/MenuViews.h"

#include <algorithm>
#include <type_traits>

#include "menu/CarSelect.h"
#include "menu/CardRow.h"
#include "menu/CurrentSelected.h"
#include "menu/LevelSelect.h"
#include "platform/math/Math.h"
#include "platform/ui/Graphic.h"

namespace gpr::menu_views {

// A shop row: one card per entry, kCardsShown of them at a time from the row's left edge,
// turned by a drag or by the arrows beside it. Each card's button buys that card or, once it is
// owned, selects it.
template <typename Panel_>
Panel_* BuildShopRow(MenuParts& parts, SceneObject& overlay, const std::string& prefix,
                     const std::vector<std::string>& names, const ShopItems& items,
                     const std::vector<std::shared_ptr<Sprite>>& sprites, bool usable,
                     int firstIndex) {
    // Fits whole cards exactly: three spacings of 230 plus one card of 200 make 890, with a gap of
    // 30 between cards.
    const float windowWidth = (kCardsShown - 1) * kRowSpacing + kCardWidth;
    UiRect* rowRt = CreateUiObject(prefix + "Row", overlay);
    rowRt->Place({0.5f, 0.5f}, {0, 0}, {windowWidth, 300});
    auto* bg = rowRt->sceneObject().AddComponent<Image>();
    bg->color = Color{0, 0, 0, 0.25f};
    rowRt->sceneObject().AddComponent<RectMask2D>();
    // The centre marker belongs to the window and not to the strip, so it stays put while the
    // cards move past it.
    UiRect* center = CreateUiObject(prefix + "Center", rowRt->sceneObject());
    center->Place({0.5f, 0.5f}, {0, 0}, {10, 10});
    UiRect* content = CreateUiObject(prefix + "Items", rowRt->sceneObject());
    // Unusable data counts as no items: no cards are made, but the window, arrows and panel
    // component still exist.
    const size_t count = usable ? items.prices.size() : 0;
    // The comparison comes first because the subtraction is unsigned and would wrap. With 11
    // prices, 10 names and firstIndex 1, it gives min(10, 10), so 10 cards.
    const size_t cards = count > static_cast<size_t>(firstIndex)
                             ? std::min(count - static_cast<size_t>(firstIndex), names.size())
                             : 0;
    // The strip is anchored and pivoted at its left edge, so x 0 is the window's left side. Ten
    // cards make it 2300 wide; with none it keeps the width of one spacing.
    content->Place({0, 0.5f}, {0, 0},
                   {std::max(1.0f, static_cast<float>(cards)) * kRowSpacing, 300}, {0, 0.5f});
    auto* row = rowRt->sceneObject().AddComponent<CardRow>();
    row->content = content;
    row->cardSpacing = kRowSpacing;
    row->cardCount = static_cast<int>(cards);
    row->visibleCards = kCardsShown;
    // The arrows' centres lie 48 outside the window, at 445 + 48 = 493. They are children of the
    // overlay, so the window's mask does not clip them.
    const float arrowX = windowWidth / 2 + 48;
    // With a null action MakeButton adds no listener; the row is given the button objects instead.
    row->prevButton = &MakeButton(overlay, prefix + "PrevButton", "", {0.5f, 0.5f}, {-arrowX, 0},
                                  {70, 90}, nullptr, UiIcon::ArrowLeft)
                           ->sceneObject();
    row->nextButton = &MakeButton(overlay, prefix + "NextButton", "", {0.5f, 0.5f}, {arrowX, 0},
                                  {70, 90}, nullptr, UiIcon::ArrowRight)
                           ->sceneObject();

    auto* panel = overlay.AddComponent<Panel_>();
    if (usable)
        panel->priceList = items.prices;
    panel->CoinsTXT = parts.coins;
    Ref<Panel_> ref(panel);
    // These lists are sized by item count, not card count, because they are indexed by item
    // number. With firstIndex 1, the loop below leaves entry 0 unfilled. They must be sized before
    // the loop writes into them.
    panel->locks.resize(count);
    panel->levelTexts.resize(count);
    panel->statusTexts.resize(count);
    panel->buttonTexts.resize(count);
    for (size_t c = 0; c < cards; ++c) {
        // Two indices run side by side: c picks the name and the position, i picks the price, the
        // sprite and the number to buy. With firstIndex 1, the first card shows names[0] with
        // prices[1] at x 0, so sprites needs an entry for each item number used.
        const size_t i = c + static_cast<size_t>(firstIndex);
        const std::string n = std::to_string(i);
        UiRect* item = CreateUiObject(prefix + "Item" + n, content->sceneObject());
        item->Place({0, 0.5f}, {static_cast<float>(c) * kRowSpacing, 0}, {kCardWidth, 280},
                    {0, 0.5f});
        auto* img = item->sceneObject().AddComponent<Image>();
        img->sprite = UiSprites::Panel();
        img->type = Image::Type::Sliced;
        img->color = Color{0.2f, 0.24f, 0.32f, 1};
        // The card's picture: the truck itself, or the level's own ground.
        IconImage(item->sceneObject(), prefix + "Icon" + n, sprites[i], {0.5f, 0.5f}, {0, 66},
                  {kCardWidth - 20, 104})
            ->preserveAspect = true;
        Label(item->sceneObject(), prefix + "Name" + n, names[c], {0.5f, 0.5f}, {0, -5}, {190, 36},
              22);
        Text* price =
            Label(item->sceneObject(), prefix + "Price" + n, Math::FormatN0(items.prices[i]),
                  {0.5f, 0.5f}, {0, -40}, {190, 30}, 22, TextAnchor::MiddleCenter, kAccent);
        // One Text serves as both level text and status text, so whichever is written last is what
        // the card shows.
        panel->levelTexts[i] = price;
        panel->statusTexts[i] = price;
        const int index = static_cast<int>(i);
        const std::string buyName = prefix + "Buy" + n;
        Button* buy = MakeButton(
            item->sceneObject(), buyName, "BUY", {0.5f, 0.5f}, {0, -95}, {150, 50},
            [ref, index] {
                if (ref)
                    ref->Buy(index);
            },
            std::nullopt, kGreen, 22);
        // Looks the label up by the name MakeButton derives from the button's name, so the panel
        // can reach the text of each card's button.
        if (Transform* label = buy->transform().Find(buyName + "Label"))
            panel->buttonTexts[i] = label->sceneObject().GetComponent<Text>();
        Image* lock =
            IconImage(item->sceneObject(), prefix + "Lock" + n, UiSprites::Icon(UiIcon::Lock, 96),
                      {0.5f, 0.5f}, {60, 110}, {44, 44});
        panel->locks[i] = &lock->sceneObject();
        auto* current = item->sceneObject().AddComponent<CurrentSelected>();
        current->id = index;
        current->centerPoint = &center->sceneObject();
        // The branch not chosen is discarded at compile time, so the panel pointer only has to fit
        // its own field. A third panel type would fall into the else branch.
        if constexpr (std::is_same_v<Panel_, CarSelect>)
            current->carSelect = panel;
        else
            current->levelSelect = panel;
    }
    // The notice hangs on the overlay, outside the masked row, so the window cannot clip it.
    panel->shop = ShopOffer(overlay, prefix + "Offer");
    panel->currentMenu = &overlay;
    return panel;
}

// The two kinds of shop row the menu has.
template CarSelect* BuildShopRow<CarSelect>(MenuParts&, SceneObject&, const std::string&,
                                            const std::vector<std::string>&, const ShopItems&,
                                            const std::vector<std::shared_ptr<Sprite>>&, bool, int);
// The header only declares the template, so other source files link against these explicit
// instantiations; another panel type would need its own here.
template LevelSelect* BuildShopRow<LevelSelect>(MenuParts&, SceneObject&, const std::string&,
                                                const std::vector<std::string>&, const ShopItems&,
                                                const std::vector<std::shared_ptr<Sprite>>&, bool,
                                                int);

}  // namespace gpr::menu_views

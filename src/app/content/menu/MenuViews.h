// One builder per view of the main menu (MenuScene puts them together): the world behind it,
// the car menu with its chooser, the level menu, the settings, the shop rows, the carousels and
// the offer for a locked car; and the pictures the shops and carousels show.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content/menu/MenuKit.h"
#include "menu/ItemSelect.h"
#include "platform/scene/ObjectTemplate.h"

namespace gpr::menu_views {

// The camera, the sky and the meadow the display truck stands on.
void BuildWorld(MenuParts& parts);
// The car menu: the paged chooser with its display truck, PLAY, the car shop and garage
// buttons and the games services' buttons.
void BuildCarMenu(MenuParts& parts, SceneObject& canvas, SceneObject* carShop,
                  SceneObject* carCarousel);
// The level menu: the ten level buttons, BACK, the level shop and the stages buttons.
void BuildLevelMenu(MenuParts& parts, SceneObject& canvas, SceneObject* levelShop,
                    SceneObject* levelCarousel);
// The settings view with its backdrop.
void BuildSettings(MenuParts& parts, SceneObject& canvas);
// A shop row: one card per entry, kCardsShown of them at a time from the row's left edge,
// turned by a drag or by the arrows beside it. Each card's button buys that card or, once it is
// owned, selects it.
template <typename Panel_>
Panel_* BuildShopRow(MenuParts& parts, SceneObject& overlay, const std::string& prefix,
                     const std::vector<std::string>& names, const ShopItems& items,
                     const std::vector<std::shared_ptr<Sprite>>& sprites, bool usable,
                     int firstIndex);
// A one-item carousel panel of a kind.
ItemSelect* BuildCarousel(SceneObject& overlay, const std::string& prefix, ItemType type,
                          const ShopItems& items,
                          const std::vector<std::shared_ptr<Sprite>>& sprites, bool usable);
// The offer PLAY makes for a car not owned yet: buy it here, or open the car shop.
SceneObject* BuildCarOffer(MenuParts& parts, SceneObject& root,
                           const std::vector<std::string>& names);

// Unknown icon names of a kind are reported (once, as the menu is registered) and drawn as a
// star.
void CheckIconNames(ShopItems& items, const char* field);
// The shop's and the garage's pictures of the cars: each truck as its car file draws it (painted
// when first shown), the shop data's icon where a car's file did not load.
std::vector<std::shared_ptr<Sprite>> CarPictures(const std::vector<std::optional<CarSpec>>& cars,
                                                 const ShopItems& items);
// The level items' pictures: each level's own ground (item 0 names no level and keeps its
// icon).
std::vector<std::shared_ptr<Sprite>> LevelPictures(const ShopItems& items);
// MenuTools keeps its instance, "MenuMusic(Clone)", across menu entries.
std::shared_ptr<ObjectTemplate> MenuMusicTemplate();

}  // namespace gpr::menu_views
